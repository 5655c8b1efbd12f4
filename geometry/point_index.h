// PointIndex: the graph points by grid cell, to find the points near a place without a scan.
//
// Queries hand candidates, a superset of the points in the asked region, to the caller's own
// exact test or visitor, or answer them in index order and each once. Points are only added,
// with increasing ids.
#pragma once

#include <vector>

#include "geometry/grid_frame.h"

namespace atlas {

class PointIndex {
 public:
  PointIndex() = default;
  explicit PointIndex(const GridFrame& frame);

  void Add(int id, const Vec2& p);
  // Whether test(id) holds for some point that may lie within `reach` of the segment s, or in
  // the box; each point may be tested more than once, the nearest to s's start first.
  template <typename Test>
  bool AnyNear(const WallSegment& s, double reach, Test test) const {
    for (int id : outside) {
      if (test(id)) return true;
    }
    if (!Finite(s)) return AnyInCells(test);
    return !frame.ForCellsNearSegment(s, reach, [&](int cell) { return !AnyOf(cells[cell], test); });
  }
  template <typename Test>
  bool AnyInBox(double x0, double y0, double x1, double y1, Test test) const {
    for (int id : outside) {
      if (test(id)) return true;
    }
    return !frame.ForCellsInBox(x0, y0, x1, y1, [&](int cell) { return !AnyOf(cells[cell], test); });
  }
  // The lowest id near p (within `reach` by the index) for which test(id) holds; -1 for none.
  template <typename Test>
  int FirstNear(const Vec2& p, double reach, Test test) const {
    int first = -1;
    auto consider = [&](int id) {
      if ((first == -1 || id < first) && test(id)) first = id;
    };
    for (int id : outside) consider(id);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return first;
    frame.ForCellsInBox(p.x - reach, p.y - reach, p.x + reach, p.y + reach, [&](int cell) {
      for (int id : cells[cell]) consider(id);
      return true;
    });
    return first;
  }

  // The points of one cell of the frame, and those outside it, for a walk of the caller's own.
  const std::vector<int>& InCell(int cell) const { return cells[cell]; }
  const std::vector<int>& Outside() const { return outside; }

  // Calls visit(id) for every point that may lie in the band of the plane where
  // (p - origin) . unit is between `low` and `high`, each once and in no particular order;
  // `unit` has length 1.
  template <typename Visit>
  void ForEachInBand(const Vec2& origin, const Vec2& unit, double low, double high, Visit visit) const {
    for (int id : outside) visit(id);
    // Walks the cells across the band's width, one row (or column) of the frame at a time, so
    // that every cell is visited once.
    const BandWalk walk = BandWalkOf(origin, unit, low, high);
    for (int k = 0; k < walk.count; ++k) {
      int first = 0, last = -1;
      BandCellsAt(walk, k, first, last);
      for (int j = first; j <= last; ++j) {
        for (int id : cells[walk.acrossX ? frame.Cell(j, k) : frame.Cell(k, j)]) visit(id);
      }
    }
  }

 private:
  // A band in the frame's terms: the coordinate along the rows (or columns) it is walked by.
  struct BandWalk {
    bool acrossX = true;
    int count = 0;
    double start = 0.0, along = 1.0, other = 0.0, originAlong = 0.0, originOther = 0.0;
    double low = 0.0, high = 0.0, slack = 0.0;
  };
  BandWalk BandWalkOf(const Vec2& origin, const Vec2& unit, double low, double high) const;
  // The cells [first, last] of row (or column) k that the band meets.
  void BandCellsAt(const BandWalk& walk, int k, int& first, int& last) const;
  static bool Finite(const WallSegment& s) {
    const Vec2 end = s.End();
    return std::isfinite(s.start.x) && std::isfinite(s.start.y) && std::isfinite(end.x) && std::isfinite(end.y);
  }
  template <typename Test>
  static bool AnyOf(const std::vector<int>& ids, Test test) {
    for (int id : ids) {
      if (test(id)) return true;
    }
    return false;
  }
  template <typename Test>
  bool AnyInCells(Test test) const {
    for (const std::vector<int>& cell : cells) {
      if (AnyOf(cell, test)) return true;
    }
    return false;
  }

  GridFrame frame;
  std::vector<std::vector<int>> cells;
  // Points outside the frame or not finite; every query answers them.
  std::vector<int> outside;
};

}  // namespace atlas
