// FindRooms: the rooms and doors of a building from its convex decomposition and free space.
//
// In order: the free space split into clearance basins at its doorways (clearance_basins.h), the
// root pieces grouped by the basins they lie in (room_grouping.h), the groups numbered as rooms
// from the top of the map down and left to right, their outlines, the doors (door_finding.h), and
// each room's kind. The robot's network tells which parts of the decomposition may be the free
// space (those it lies in; reduced to what its seed reaches, the seed's, whatever the radius) and
// which subareas and link borders lie in which room and door: the rooms do not depend on the
// radius.
//
// A room is a corridor when it is long and narrow with many doors: at least kCorridorElongation
// times as long as it is wide (its area over the square of its width, twice its clearance) and
// at least kCorridorDoors doors.
//
//   const RoomPlan plan = FindRooms(decomposition, converter.freeSpace, 0.05, network.Subareas());
#pragma once

#include <opencv2/core.hpp>

#include "geometry/convex_decomposition.h"
#include "network/subarea.h"
#include "rooms/clearance_basins.h"
#include "rooms/room_plan.h"

namespace atlas {

constexpr double kCorridorElongation = 4.0;
constexpr int kCorridorDoors = 3;

// `freeSpace` is the image the walls were traced from (8-bit, 0 = free, the decomposition's
// frame has the image's bottom-left corner at its origin, y up), `scale` metres per pixel;
// `network` holds subareas whose ids are root pieces of `decomposition`. Walls that give no
// pieces give no rooms.
[[nodiscard]] RoomPlan FindRooms(const ConvexDecomposition& decomposition, const cv::Mat& freeSpace, double scale,
                                 const SubareaSequence& network);
// The same with the free space's basins already found (FindClearanceBasins of that image).
[[nodiscard]] RoomPlan FindRooms(const ConvexDecomposition& decomposition, const ClearanceBasins& basins,
                                 double scale, const SubareaSequence& network);

}  // namespace atlas
