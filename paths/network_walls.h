// NetworkWalls: the outline of the network's free space, the sides of its subareas that no
// other subarea lies against.
//
// A robot inside the network meets these segments and nothing else, so clearance and raycasts
// are measured against them. A side of one subarea is free where another subarea's side runs
// along it (the shared borders, linked or too short to link); what is left of it is a wall. The
// sides' pieces are matched along their line, not by their end points, so a side that meets
// two shorter sides of its neighbours is still found shared.
//
//   const std::vector<WallSegment> walls = NetworkWalls(network.Subareas());
#pragma once

#include <vector>

#include "geometry/wall_segment.h"
#include "network/subarea.h"

namespace atlas {

[[nodiscard]] std::vector<WallSegment> NetworkWalls(const SubareaSequence& subareas);

}  // namespace atlas
