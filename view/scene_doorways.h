// Doorways and the level of detail of a scene's drawing.
//
// A doorway is a link the robot barely fits through (its border at most the robot's diameter
// plus kDoorwaySlack, and at most kWidestDoorway) between two larger spaces: subareas joined by
// wider links make one space (a room, a corridor), larger when it covers kLargerSpace square
// metres or four times the diameter squared. The link joins them directly, or through up to
// kGapPieces small spaces (the gap through a thick wall).
// The overview marks them so that they stand out among the many links inside rooms and
// corridors. A scene that knows its rooms marks the links that cross from one room into another
// (DoorCrossings); one without them (a network read from a file or a component) marks the
// geometry's guess (Doorways), in which a sliver along a wall that links to one room only is no
// doorway.
//
// Past kMostDetailedSubareas kept subareas a drawing leaves out what cannot be read at that
// density and weighs most: the lines between linked subareas' centres and the centres, and
// the too-narrow borders shorter than a quarter of the diameter (slivers along walls).
//
//   for (const DrawnLink& door : Doorways(scene.subareas, 2.0 * scene.legend.robotRadius)) Mark(door);
#pragma once

#include <cstddef>
#include <vector>

#include "view/scene.h"
#include "view/scene_graph.h"

namespace atlas {

constexpr double kDoorwaySlack = 0.6;   // metres over the diameter
constexpr double kWidestDoorway = 1.6;  // metres
constexpr double kLargerSpace = 4.0;    // square metres
constexpr int kGapPieces = 3;           // small subareas a doorway may pass through
constexpr std::size_t kMostDetailedSubareas = 5000;

[[nodiscard]] std::vector<DrawnLink> Doorways(const std::vector<SceneSubarea>& subareas, double diameter);

// The links between subareas of two different rooms, in the order of UniqueLinks; a subarea in
// no listed room crosses into none.
[[nodiscard]] std::vector<DrawnLink> DoorCrossings(const std::vector<SceneSubarea>& subareas,
                                                   const std::vector<SceneRoom>& rooms);

// The doorways a drawing of `scene` marks: its rooms' crossings when it has rooms, else the guess.
[[nodiscard]] std::vector<DrawnLink> MarkedDoorways(const Scene& scene);

// Whether a drawing of `scene` shows every detail (see above).
[[nodiscard]] bool DrawsEveryDetail(const Scene& scene);

// Whether a too-narrow border of `length` is drawn at this level of detail.
[[nodiscard]] bool DrawsNarrowBorder(const Scene& scene, double length);

}  // namespace atlas
