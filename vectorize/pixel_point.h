// PixelPoint: one pixel position of an image grid, column and row.
#pragma once

namespace atlas {

struct PixelPoint {
  int x = 0;  // column, from the left
  int y = 0;  // row, from the top

  PixelPoint() = default;
  PixelPoint(int column, int row) : x(column), y(row) {}
};

inline bool operator==(const PixelPoint& a, const PixelPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const PixelPoint& a, const PixelPoint& b) { return !(a == b); }

}  // namespace atlas
