// WallIndex: wall segments on a uniform grid, for the queries a robot asks of its surroundings:
// the nearest wall point, the walls near a segment, and how far a ray gets before a wall.
//
// Each cell lists the walls whose box meets it; a query visits the cells around the point or
// along the ray, nearest first, and stops once no unvisited cell can hold anything nearer.
//
//   const WallIndex walls(NetworkWalls(network.Subareas()));
//   const WallPoint nearest = walls.Nearest(Vec2(3, 4));   // nearest.distance, nearest.point
#pragma once

#include <algorithm>
#include <vector>

#include "geometry/vec2.h"
#include "geometry/wall_segment.h"

namespace atlas {

struct WallPoint {
  int wall = -1;  // -1: there are no walls
  Vec2 point;
  double distance = 0.0;
};

struct WallHit {
  int wall = -1;       // -1: the ray met no wall within its length
  double along = 0.0;  // metres from the ray's origin to the hit, or the ray's length
};

// The point of `wall` nearest to `p`; in the header, since the path's corner tests call it
// for every corner and wall near a stretch.
[[nodiscard]] inline Vec2 NearestPointOn(const WallSegment& wall, const Vec2& p) {
  const double length2 = wall.direction.Dot(wall.direction.x, wall.direction.y);
  if (!(length2 > 0.0)) return wall.start;
  const double t = std::clamp((p - wall.start).Dot(wall.direction.x, wall.direction.y) / length2, 0.0, 1.0);
  return wall.start + wall.direction * t;
}

class WallIndex {
 public:
  WallIndex() = default;
  explicit WallIndex(std::vector<WallSegment> walls);

  [[nodiscard]] const std::vector<WallSegment>& Walls() const { return walls; }

  [[nodiscard]] WallPoint Nearest(const Vec2& p) const;
  // The walls whose boxes come within `reach` of the box of `segment`, ascending, each once.
  void WallsNear(const WallSegment& segment, double reach, std::vector<int>& found) const;
  // The walls in the cells within `reach` of `segment` itself (not of its box: a long diagonal
  // segment meets few of the cells its box holds), ascending, each once.
  void WallsAlong(const WallSegment& segment, double reach, std::vector<int>& found) const;
  // The first wall that the segment from `origin` along the unit vector `direction`, `length`
  // metres long, meets.
  [[nodiscard]] WallHit Raycast(const Vec2& origin, const Vec2& direction, double length) const;

 private:
  int Column(double x) const;
  int Row(double y) const;
  const int* CellBegin(int column, int row) const { return cells.data() + cellStart[row * columns + column]; }
  const int* CellEnd(int column, int row) const { return cells.data() + cellStart[row * columns + column + 1]; }

  std::vector<WallSegment> walls;
  Vec2 origin;
  double cellSize = 1.0;
  int columns = 0;
  int rows = 0;
  std::vector<int> cellStart;
  std::vector<int> cells;
};

}  // namespace atlas
