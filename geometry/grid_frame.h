// GridFrame: the uniform grid of square cells that the decomposition's look-up indexes share.
//
// The frame covers the walls given to the decomposition with a margin; the indexes keep what
// lies outside it (or has a coordinate that is not finite) in a list of their own that every
// query returns, so the frame only decides speed, never an answer. Cell walks are
// conservative: they visit every cell holding a point within the given reach of a segment or
// box, and possibly a few more.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/wall_segment.h"

namespace atlas {

struct GridFrame {
  double left = 0.0;
  double bottom = 0.0;
  double cellSize = 1.0;
  int columns = 1;
  int rows = 1;

  // About one cell per wall over the walls' bounding box; one cell for no walls.
  static GridFrame Around(const std::vector<WallSegment>& walls);

  int CellCount() const { return columns * rows; }
  // The largest size of a coordinate in the frame, border included.
  double Magnitude() const {
    return std::max({std::fabs(left), std::fabs(bottom), std::fabs(left + columns * cellSize),
                     std::fabs(bottom + rows * cellSize)});
  }
  // Finite and within the frame, border included.
  bool Holds(const Vec2& p) const;
  bool Holds(const WallSegment& s) const { return Holds(s.start) && Holds(s.End()); }
  int Column(double x) const { return Clamped(std::floor((x - left) / cellSize), columns); }
  int Row(double y) const { return Clamped(std::floor((y - bottom) / cellSize), rows); }
  int Cell(int column, int row) const { return row * columns + column; }

  // Calls visit(cell) for every cell that meets the box [x0, x1] x [y0, y1] until visit
  // answers false; answers whether every visit answered true.
  template <typename Visit>
  bool ForCellsInBox(double x0, double y0, double x1, double y1, Visit visit) const {
    const int c1 = Column(x1), r1 = Row(y1);
    for (int r = Row(y0); r <= r1; ++r) {
      for (int c = Column(x0); c <= c1; ++c) {
        if (!visit(Cell(c, r))) return false;
      }
    }
    return true;
  }

  // Calls visit(cell) for every cell holding a point within `reach` of the segment `s`, whose
  // end points must be finite, until visit answers false; answers whether every visit
  // answered true. Walks along the segment's longer axis from its start, one column (or row)
  // of cells at a time, so that a search for the nearest obstacle can stop early.
  template <typename Visit>
  bool ForCellsNearSegment(const WallSegment& s, double reach, Visit visit) const {
    const Vec2 a = s.start, b = s.End();
    // Covers the rounding of the interpolation below.
    reach += 1e-12 * (1.0 + std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)}));
    const bool alongX = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
    const double u0 = alongX ? a.x : a.y, v0 = alongX ? a.y : a.x;
    const double u1 = alongX ? b.x : b.y, v1 = alongX ? b.y : b.x;
    const double lowU = std::min(u0, u1), highU = std::max(u0, u1);
    const double slope = u1 == u0 ? 0.0 : (v1 - v0) / (u1 - u0);
    const double origin = alongX ? left : bottom;
    const int count = alongX ? columns : rows;
    const int first = Clamped(std::floor((lowU - reach - origin) / cellSize), count);
    const int last = Clamped(std::floor((highU + reach - origin) / cellSize), count);
    const bool forward = u1 >= u0;
    for (int step = 0; step <= last - first; ++step) {
      const int k = forward ? first + step : last - step;
      // The part of the segment whose points lie within `reach` of this slab of cells.
      const double slabLow = k == 0 ? lowU - reach : origin + k * cellSize;
      const double slabHigh = k == count - 1 ? highU + reach : origin + (k + 1) * cellSize;
      const double from = std::max(lowU, slabLow - reach), to = std::min(highU, slabHigh + reach);
      if (from > to) continue;
      const double va = v0 + (from - u0) * slope, vb = v0 + (to - u0) * slope;
      const double lowV = std::min(va, vb) - reach, highV = std::max(va, vb) + reach;
      const int from0 = alongX ? Row(lowV) : Column(lowV), to0 = alongX ? Row(highV) : Column(highV);
      for (int j = from0; j <= to0; ++j) {
        if (!visit(alongX ? Cell(k, j) : Cell(j, k))) return false;
      }
    }
    return true;
  }

 private:
  static int Clamped(double cell, int count) {
    if (!(cell >= 0.0)) return 0;
    if (cell >= count - 1) return count - 1;
    return static_cast<int>(cell);
  }
};

// Hash of a pair of integers, for the indexes' look-up tables.
struct PairHash {
  template <typename A, typename B>
  size_t operator()(const std::pair<A, B>& p) const {
    const unsigned long long a = static_cast<unsigned long long>(p.first);
    const unsigned long long b = static_cast<unsigned long long>(p.second);
    return static_cast<size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2)));
  }
};

// The slot of an open-addressed table of `mask` + 1 slots (a power of two) where the probe for
// pair `p` starts. The high bits of the product are mixed in: the pair hash's low bits follow
// the pair's low bits.
template <typename A, typename B>
size_t FirstSlot(const std::pair<A, B>& p, size_t mask) {
  const unsigned long long mixed = static_cast<unsigned long long>(PairHash()(p)) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(mixed >> 32) & mask;
}

// Sorts `ids` and removes repeats: the look-ups answer candidates in index order.
void SortUnique(std::vector<int>& ids);

}  // namespace atlas
