/*
 * Keeps a wall list with a running extent and tests segments against it one by one, up to the
 * first hit.
 */
#include "vectorize/walls.h"

namespace atlas {

WallSegment Walls::Wall(int index) const {
  if (index < 0 || index >= Count()) throw "Error: No wall data. Out of number. ( Walls::Wall() )";
  return walls[index];
}

void Walls::AddWall(const WallSegment& wall) {
  walls.push_back(wall);
  const Vec2 end = wall.End();
  // Both end points are compared, since a wall may run towards smaller coordinates.
  if (wall.start.x > maxX) maxX = wall.start.x;
  if (end.x > maxX) maxX = end.x;
  if (wall.start.y > maxY) maxY = wall.start.y;
  if (end.y > maxY) maxY = end.y;
}

void Walls::RemoveWall(int index) {
  if (index < 0 || index >= Count()) return;
  walls.erase(walls.begin() + index);
}

bool Walls::IsClear(const WallSegment& segment) const {
  for (const WallSegment& wall : walls) {
    if (segment.Intersects(wall)) return false;
  }
  return true;
}

}  // namespace atlas
