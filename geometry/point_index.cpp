#include "geometry/point_index.h"

namespace atlas {

PointIndex::PointIndex(const GridFrame& frame) : frame(frame), cells(frame.CellCount()) {}

void PointIndex::Add(int id, const Vec2& p) {
  if (frame.Holds(p)) {
    cells[frame.Cell(frame.Column(p.x), frame.Row(p.y))].push_back(id);
  } else {
    outside.push_back(id);
  }
}

std::vector<int> PointIndex::InBand(const Vec2& origin, const Vec2& unit, double low, double high) const {
  std::vector<int> ids = outside;
  // Walks the cells across the band's width, one row (or column) of the frame at a time.
  const bool acrossX = std::fabs(unit.x) >= std::fabs(unit.y);
  const double along = acrossX ? unit.x : unit.y, other = acrossX ? unit.y : unit.x;
  const double originAlong = acrossX ? origin.x : origin.y, originOther = acrossX ? origin.y : origin.x;
  const double start = acrossX ? frame.bottom : frame.left;
  const int count = acrossX ? frame.rows : frame.columns;
  const double slack = 1e-9 + 1e-12 * (std::fabs(start) + count * frame.cellSize + std::fabs(originAlong) +
                                       std::fabs(originOther) + std::fabs(low) + std::fabs(high));
  for (int k = 0; k < count; ++k) {
    const double o0 = start + k * frame.cellSize - originOther, o1 = o0 + frame.cellSize;
    const double a0 = (low - o0 * other) / along, a1 = (low - o1 * other) / along;
    const double b0 = (high - o0 * other) / along, b1 = (high - o1 * other) / along;
    const double from = originAlong + std::min({a0, a1, b0, b1}) - slack;
    const double to = originAlong + std::max({a0, a1, b0, b1}) + slack;
    const int first = acrossX ? frame.Column(from) : frame.Row(from);
    const int last = acrossX ? frame.Column(to) : frame.Row(to);
    for (int j = first; j <= last; ++j) {
      const std::vector<int>& cell = cells[acrossX ? frame.Cell(j, k) : frame.Cell(k, j)];
      ids.insert(ids.end(), cell.begin(), cell.end());
    }
  }
  SortUnique(ids);
  return ids;
}

}  // namespace atlas
