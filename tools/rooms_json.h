// The rooms and doors as JSON:
//
//   {"rooms": [
//   {"number": 1, "kind": "room", "area": 12.5, "clearance": 1.4, "outline": [[[x, y], ...], ...],
//    "subareas": [7, 9], "doors": [1]},
//   ...
//   ], "doors": [
//   {"number": 1, "rooms": [1, 2], "position": [x, y], "width": 0.9, "linkBorders": [[[x1, y1], [x2, y2]], ...]},
//   ...
//   ]}
//
// Rooms and doors in number order, one per line; the outline's outer ring first, then its holes;
// "subareas" are the ids of the robot's network's subareas in the room. Numbers are written as
// the network JSON writes them, so the same plan gives the same text byte for byte, whether it
// was found here (`atlas rooms MAP`) or read from the component (`atlas rooms --name-server`).
#pragma once

#include <ostream>

#include "rooms/room_plan.h"

namespace atlas {

void WriteRoomsJson(const RoomPlan& plan, std::ostream& out);

}  // namespace atlas
