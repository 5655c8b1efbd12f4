// SegmentGrid: segments (graph edges, walls, cut candidates) by the grid cells they pass and by
// the line they lie on, to find the segments near a point or crossing a segment without a scan.
//
// Queries answer candidates, a superset of the segments that can pass the caller's exact test,
// which the caller then applies. Near a point: every segment within the asked reach. Crossing
// a segment: every segment within the asked reach, and every segment on almost the same line,
// since WallSegment::Crosses can answer true through rounding for two segments far apart on
// one line (see LineKey). A segment that changes (an edge cut short by a split) is added again
// under the same id: its old places keep answering it too, which costs a test and changes no
// answer.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/grid_frame.h"

namespace atlas {

class SegmentGrid {
 public:
  SegmentGrid() = default;
  explicit SegmentGrid(const GridFrame& frame);

  void Add(int id, const WallSegment& s);
  // Segments that may come within `reach` of p, in index order, each once.
  std::vector<int> Near(const Vec2& p, double reach) const;
  // Segments that may cross s (or come within `reach` of it), in index order, each once.
  std::vector<int> Crossing(const WallSegment& s, double reach) const;
  // Whether test(id) holds for some segment that may cross s (as Crossing); each segment may be
  // tested more than once, those nearest to s's start first.
  template <typename Test>
  bool AnyCrossing(const WallSegment& s, double reach, Test test) const {
    if (!frame.Holds(s)) return AnyOf(all, test);
    if (AnyOf(outside, test)) return true;
    if (!frame.ForCellsNearSegment(s, reach, [&](int cell) { return !AnyOf(cells[cell], test); })) return true;
    for (const std::pair<long long, long long>& key : NearbyLines(s)) {
      const auto found = byLine.find(key);
      if (found != byLine.end() && AnyOf(found->second, test)) return true;
    }
    return false;
  }

 private:
  template <typename Test>
  static bool AnyOf(const std::vector<int>& ids, Test test) {
    for (int id : ids) {
      if (test(id)) return true;
    }
    return false;
  }
  // The line bins of a segment: its angle in [0, pi) and its offset from the origin, each in
  // bins wide enough for any pair of segments whose crossing test rounding can decide. A line
  // close to the wrap of the angle is also binned past it, with the offset's sign turned.
  std::vector<std::pair<long long, long long>> LineKeys(const WallSegment& s) const;
  // The bins a crossing query of s asks: its own and their neighbours.
  std::vector<std::pair<long long, long long>> NearbyLines(const WallSegment& s) const;

  GridFrame frame;
  double angleBin = 1.0;
  double offsetBin = 1.0;
  std::vector<std::vector<int>> cells;
  // Only looked up, never walked: its order does not matter.
  std::unordered_map<std::pair<long long, long long>, std::vector<int>, PairHash> byLine;
  // Segments reaching outside the frame; every query answers them.
  std::vector<int> outside;
  // Every id added, for a query that cannot be placed in the frame.
  std::vector<int> all;
};

}  // namespace atlas
