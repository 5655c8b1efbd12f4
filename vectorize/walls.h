// Walls: a list of walls with the extent of their end points and a crossing test.
//
// `maxX` and `maxY` start at 0.0 and only grow: removing a wall leaves them as they are.
#pragma once

#include <vector>

#include "geometry/wall_segment.h"

namespace atlas {

class Walls {
 public:
  double maxX = 0.0;  // largest x of any end point added so far
  double maxY = 0.0;  // largest y of any end point added so far
  std::vector<WallSegment> walls;

  // A copy of the wall at `index`. Throws the text
  // "Error: No wall data. Out of number. ( Walls::Wall() )" (a const char*) for an index
  // outside 0 to count - 1.
  WallSegment Wall(int index) const;
  void AddWall(const WallSegment& wall);
  // Erases the wall at `index`, keeping the order of the rest; any other index does nothing.
  void RemoveWall(int index);
  // No wall of the list meets `segment`, end points included.
  bool IsClear(const WallSegment& segment) const;
  int Count() const { return static_cast<int>(walls.size()); }
};

}  // namespace atlas
