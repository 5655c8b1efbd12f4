/*
 * Files point ids by grid cell and works out which cells a slanted band covers. BandWalkOf fixes
 * the walking direction and rounding slack once per query, then BandCellsAt turns each row or
 * column into a range of cells.
 */
#include "geometry/point_index.h"

namespace atlas {

PointIndex::PointIndex(const GridFrame& gridFrame) : frame(gridFrame), cells(gridFrame.CellCount()) {}

void PointIndex::Add(int id, const Vec2& p) {
  if (frame.Holds(p)) {
    cells[frame.Cell(frame.Column(p.x), frame.Row(p.y))].push_back(id);
  } else {
    outside.push_back(id);
  }
}

PointIndex::BandWalk PointIndex::BandWalkOf(const Vec2& origin, const Vec2& unit, double low, double high) const {
  BandWalk walk;
  // Taking the larger component as `along` keeps the divisor in BandCellsAt at about 0.7 or more
  // in size.
  walk.acrossX = std::fabs(unit.x) >= std::fabs(unit.y);
  walk.along = walk.acrossX ? unit.x : unit.y;
  walk.other = walk.acrossX ? unit.y : unit.x;
  walk.originAlong = walk.acrossX ? origin.x : origin.y;
  walk.originOther = walk.acrossX ? origin.y : origin.x;
  walk.start = walk.acrossX ? frame.bottom : frame.left;
  walk.count = walk.acrossX ? frame.rows : frame.columns;
  walk.low = low;
  walk.high = high;
  walk.slack = 1e-9 + 1e-12 * (std::fabs(walk.start) + walk.count * frame.cellSize + std::fabs(walk.originAlong) +
                               std::fabs(walk.originOther) + std::fabs(low) + std::fabs(high));
  return walk;
}

void PointIndex::BandCellsAt(const BandWalk& walk, int k, int& first, int& last) const {
  // The band's edges are straight, so their extremes over the row lie at its two borders. With
  // unit (0.8, 0.6), low 0, high 4 and borders at 0 and 1, the four values are 0, -0.75, 5 and
  // 4.25, giving -0.75 to 5.
  const double o0 = walk.start + k * frame.cellSize - walk.originOther, o1 = o0 + frame.cellSize;
  const double a0 = (walk.low - o0 * walk.other) / walk.along, a1 = (walk.low - o1 * walk.other) / walk.along;
  const double b0 = (walk.high - o0 * walk.other) / walk.along, b1 = (walk.high - o1 * walk.other) / walk.along;
  const double from = walk.originAlong + std::min({a0, a1, b0, b1}) - walk.slack;
  const double to = walk.originAlong + std::max({a0, a1, b0, b1}) + walk.slack;
  first = walk.acrossX ? frame.Column(from) : frame.Row(from);
  last = walk.acrossX ? frame.Column(to) : frame.Row(to);
}

}  // namespace atlas
