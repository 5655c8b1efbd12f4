// RoomPlan: the building's rooms and the doors between them, on top of the convex decomposition.
//
// Rooms are a property of the building, not of the robot: together they hold every root piece of
// the decomposition, whatever the robot's radius and whatever part of the network it keeps. A
// room is connected through the pieces' shared sides. A door is one passage between two rooms:
// the chain of piece sides they share there.
//
// Numbers run from 1: room n is rooms[n - 1] and door n is doors[n - 1]. Coordinates are the
// decomposition's (metres, y-up map frame).
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "geometry/wall_segment.h"

namespace atlas {

enum class RoomKind { kRoom, kCorridor };

// "room" or "corridor", as the rooms JSON and the Python module name them.
const char* RoomKindName(RoomKind kind);

struct Room {
  int number = 0;
  RoomKind kind = RoomKind::kRoom;
  double area = 0.0;  // square metres: the sum of its pieces' areas
  // Closed rings of the room's boundary, the outer ring first (counter-clockwise), then the holes
  // (clockwise); a ring's last vertex is not repeated.
  std::vector<std::vector<Vec2>> outline;
  std::vector<int> pieces;     // the decomposition's root pieces in the room, ascending
  std::vector<int> subareas;   // ids of the robot's network's subareas in the room, ascending
  std::vector<int> doors;      // numbers of the doors that open into it, ascending
  double clearance = 0.0;      // metres from the room's most open point to its nearest obstacle
};

struct Door {
  int number = 0;
  int roomA = 0;  // the lower room number
  int roomB = 0;
  Vec2 position;       // the middle of the passage
  double width = 0.0;  // metres across the passage
  // The pieces' shared sides that make the passage, as segments of the decomposition's edges.
  std::vector<WallSegment> sides;
  // The borders of the robot's network's links that cross it; empty when the robot does not fit.
  std::vector<WallSegment> linkBorders;
};

struct RoomPlan {
  std::vector<Room> rooms;
  std::vector<Door> doors;
  // For every piece of the decomposition, the number of the room its root is in; 0 for none.
  std::vector<int> roomOfPiece;

  // The number of the room of the subarea (or root piece) with id `id`; 0 when none.
  int RoomOf(int id) const;
};

}  // namespace atlas
