// KeepClearOfCorners: a pulled string's straight stretches pushed off the wall corners they
// pass nearer than the robot's radius.
//
// The funnel keeps every bend the radius from the walls, but a stretch between two bends can
// pass a corner closer: round a corner from which several portals fan out, the string bends on
// each, and the stretch between two bends cuts inside the circle of the radius round it. Such a
// stretch gets a bend of its own, the radius from the corner on the stretch's side, and its
// halves are looked at again, a few rounds over, so that the way round the corner becomes a
// polygon drawn about the circle. A bend that would come nearer another wall than the radius is
// not added.
//
// The corners looked at are those that jut into the free space (a stretch whose ends keep the
// radius cannot come nearer a straight wall or a corner the free space turns into), on a grid
// of cells about the radius wide, so that a stretch looks only at the cells along it.
//
//   const CornerGrid corners = CornerGrid::Of(walls, radius, isFree);
//   path.points = KeepClearOfCorners(PullString(start, gates, goal), corners, walls, radius);
#pragma once

#include <functional>
#include <vector>

#include "geometry/vec2.h"
#include "paths/wall_index.h"

namespace atlas {

struct CornerGrid {
  Vec2 origin;
  double cellSize = 1.0;
  int columns = 0;
  int rows = 0;
  std::vector<int> cellStart;  // corners[cellStart[c]] to corners[cellStart[c + 1] - 1] lie in cell c
  std::vector<Vec2> corners;
  // The walls a bend the radius off corner k can come within the radius of (the only ones its
  // test reads): near[nearStart[k]] to near[nearStart[k + 1] - 1], ascending.
  std::vector<int> nearStart;
  std::vector<int> near;

  using IsFree = std::function<bool(const Vec2&)>;
  // The corners of the walls that jut into the free space (`free` tells a point of it), on
  // cells about `radius` wide.
  [[nodiscard]] static CornerGrid Of(const WallIndex& walls, double radius, const IsFree& free);
};

[[nodiscard]] std::vector<Vec2> KeepClearOfCorners(std::vector<Vec2> points, const CornerGrid& corners,
                                                   const WallIndex& walls, double radius);

}  // namespace atlas
