// ForEachCellIn: the cells of a grid whose centres a convex outline holds.
//
// A cell (column c, row r) of a grid of `size` cells, each `cell` metres square and laid from the
// map frame's origin with row 0 at the top, has its centre at ((c + 0.5) cell,
// (rows - r - 0.5) cell). The outline's boundary counts as inside. A template, so that the visit
// of each cell is inlined: the rooms visit every cell of every piece.
//
//   ForEachCellIn(piece.vertices, basins.basin.size(), 0.2, [&](int row, int column) { ... });
#pragma once

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/vec2.h"

namespace atlas {

template <typename Visit>
void ForEachCellIn(const std::vector<Vec2>& outline, cv::Size size, double cell, Visit&& visit) {
  if (outline.size() < 3) return;
  // Grid coordinates in cells: u along the columns, v down the rows.
  auto u = [&](std::size_t i) { return outline[i].x / cell; };
  auto v = [&](std::size_t i) { return size.height - outline[i].y / cell; };
  double vMin = v(0);
  double vMax = vMin;
  for (std::size_t i = 1; i < outline.size(); ++i) {
    vMin = std::min(vMin, v(i));
    vMax = std::max(vMax, v(i));
  }
  const int firstRow = std::max(0, static_cast<int>(std::ceil(vMin - 0.5)));
  const int lastRow = std::min(size.height - 1, static_cast<int>(std::floor(vMax - 0.5)));
  const double slack = 1e-9;
  for (int r = firstRow; r <= lastRow; ++r) {
    const double centre = r + 0.5;
    double from = INFINITY;
    double to = -INFINITY;
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const std::size_t j = (i + 1) % outline.size();
      const double vi = v(i);
      const double vj = v(j);
      const double low = std::min(vi, vj);
      const double high = std::max(vi, vj);
      if (centre < low - slack || centre > high + slack) continue;
      if (high - low < slack) {
        from = std::min({from, u(i), u(j)});
        to = std::max({to, u(i), u(j)});
        continue;
      }
      const double at = u(i) + (u(j) - u(i)) * (centre - vi) / (vj - vi);
      from = std::min(from, at);
      to = std::max(to, at);
    }
    if (from > to) continue;
    const int firstColumn = std::max(0, static_cast<int>(std::ceil(from - 0.5 - slack)));
    const int lastColumn = std::min(size.width - 1, static_cast<int>(std::floor(to - 0.5 + slack)));
    for (int c = firstColumn; c <= lastColumn; ++c) visit(r, c);
  }
}

}  // namespace atlas
