#include "geometry/grid_frame.h"

namespace atlas {

namespace {

// Keeps the cell lists of a large map within a few million entries.
constexpr int kMaxCellsPerSide = 2048;

}  // namespace

GridFrame GridFrame::Around(const std::vector<WallSegment>& walls) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const WallSegment& wall : walls) {
    for (const Vec2& p : {wall.start, wall.End()}) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  GridFrame frame;
  if (!(x0 <= x1)) return frame;
  const double width = x1 - x0, height = y1 - y0;
  const double side = std::max(width, height);
  double cell = std::sqrt(std::max(width * height, side * side * 1e-3) / static_cast<double>(walls.size()));
  // Sized to the walls at any scale; walls all at one point get cells of 1e-3.
  cell = std::max(cell, side / kMaxCellsPerSide);
  if (!(cell > 0.0) || !std::isfinite(cell)) cell = 1e-3;
  // One cell of margin on every side, so that points rounded just past the walls stay inside.
  frame.left = x0 - cell;
  frame.bottom = y0 - cell;
  frame.cellSize = cell;
  frame.columns = static_cast<int>(std::ceil(width / cell)) + 2;
  frame.rows = static_cast<int>(std::ceil(height / cell)) + 2;
  return frame;
}

bool GridFrame::Holds(const Vec2& p) const {
  return p.x >= left && p.x <= left + columns * cellSize && p.y >= bottom && p.y <= bottom + rows * cellSize;
}

void SortUnique(std::vector<int>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace atlas
