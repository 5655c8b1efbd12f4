// SegmentGrid: segments (graph edges, walls, cut candidates) by the grid cells they pass and by
// the line they lie on, to find the segments near a point or crossing a segment without a scan.
//
// Queries answer candidates, a superset of the segments that can pass the caller's exact test,
// which the caller then applies. Near a point: every segment within the asked reach. Crossing
// a segment: every segment within the asked reach, and every segment on almost the same line,
// since WallSegment::Crosses can answer true through rounding for two segments far apart on
// one line (see LineKeys). A segment that changes (an edge cut short by a split) is added again
// under the same id: it then leaves its old places. The grid keeps a copy of each segment, so
// that AnyCrosses tests them without reaching into the caller's records; the cells hold ids.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "geometry/grid_frame.h"
#include "geometry/line_binning.h"

namespace atlas {

class SegmentGrid {
 public:
  SegmentGrid() = default;
  explicit SegmentGrid(const GridFrame& frame);
  // A grid of the line bins alone, sized for about `segments` segments, which AddToLines and
  // the line queries serve: it takes no memory for the frame's cells.
  static SegmentGrid LinesOnly(const GridFrame& frame, int segments);

  // A segment's line as the line bins see it (its angle in [0, pi) and its offset from the
  // origin), for a segment that is both asked about and added, such as a triangle's side: worked
  // out once, it serves both calls. A call given the line of another segment works it out anew.
  struct Line {
    WallSegment segment;
    double angle = 0.0;
    double offset = 0.0;
  };
  static Line LineOf(const WallSegment& s);

  // Adds the segment under `id`, or moves it there when `id` was added before; `known` may hold
  // the segment's line.
  void Add(int id, const WallSegment& s, const Line* known = nullptr);
  // Add for a segment that the cells are not to hold yet: only the line bins (or, outside the
  // frame, every query) answer it until PlaceInCells(id), and the caller finds it meanwhile
  // wherever the cells would.
  void AddToLines(int id, const WallSegment& s, const Line* known = nullptr);
  void PlaceInCells(int id);
  // Room for the ids below `ids`, so that adding them moves no list.
  void Reserve(int ids);
  // Segments that may come within `reach` of p, in index order, each once.
  std::vector<int> Near(const Vec2& p, double reach) const;
  // Calls visit(id) for the segments of Near, in no order and some more than once, without
  // gathering them: for a caller whose exact test passes few of them.
  template <typename Visit>
  void ForEachNear(const Vec2& p, double reach, Visit visit) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      for (int id = 0; id < static_cast<int>(added.size()); ++id) {
        if (added[id]) visit(id);
      }
      return;
    }
    for (int id : outside) visit(id);
    // A cell holds segments that pass up to the register reach away, most of them farther
    // from p than their bounding boxes let them come.
    frame.ForCellsInBox(p.x - reach, p.y - reach, p.x + reach, p.y + reach, [&](int cell) {
      for (int id : cells[cell]) {
        if (MayComeNear(placed[id], p, reach)) visit(id);
      }
      return true;
    });
  }
  // Segments that may cross s (or come within `reach` of it), in index order, each once.
  std::vector<int> Crossing(const WallSegment& s, double reach) const;
  // Whether test(id) holds for some segment that may cross s (as Crossing); each segment may be
  // tested more than once, those nearest to s's start first. `crossing`: test(id) holds only
  // where WallSegment::Crosses of s and the segment as added does (either way round), so the
  // segments on s's axis line need no test (see AxisLine).
  template <typename Test>
  bool AnyCrossing(const WallSegment& s, double reach, Test test, bool crossing = false) const {
    return AnyCandidate(s, reach, test, nullptr, crossing);
  }
  // Whether some segment as last added crosses s by WallSegment::Crosses; `known` may hold s's
  // line. The crossing tests made are added to `tests` when given.
  bool AnyCrosses(const WallSegment& s, double reach, const Line* known = nullptr, long* tests = nullptr) const;
  // The parts of AnyCrosses for a caller that finds the other candidates itself: the segments
  // that may come within `reach` of p, and those outside the frame or on almost s's line. They
  // add the crossing tests they make to `tests`, so that callers on several threads each keep
  // their own count.
  bool AnyCrossesAround(const WallSegment& s, const Vec2& p, double reach, long& tests) const;
  bool AnyCrossesAlongLine(const WallSegment& s, const Line* known, long& tests) const;
  // AnyCrossesAlongLine of the segments with ids from `first` up to `last` alone, for a grid
  // that got those from `first` on in increasing order of id after every other segment, and none
  // of them again: a bin lists them first, newest first.
  bool AnyCrossesAlongLineBetween(const WallSegment& s, const Line* known, int first, int last, long& tests) const;
  // The reach the cells register segments within (see LineBinning).
  double RegisterReach() const { return binning.registerReach; }
  // Whether some segment added lies outside the frame (every query then tests it).
  bool AnyOutside() const { return !outside.empty(); }

 private:
  // At most 3 x 3 bins: a segment's own and its neighbours in angle and offset.
  struct LineBins {
    std::array<std::pair<long long, long long>, 9> keys;
    int count = 0;
    void Add(long long angle, long long offset) { keys[count++] = {angle, offset}; }
    const std::pair<long long, long long>* begin() const { return keys.data(); }
    const std::pair<long long, long long>* end() const { return keys.data() + count; }
  };

  using LineKey = std::pair<long long, long long>;

  // A segment exactly along an axis: kind 1 horizontal at y = coordinate, 2 vertical at x; kind 0
  // for any other. WallSegment::Crosses of two segments on the same such line multiplies by an
  // exact zero and answers false, so the crossing tests pass them by in the line bins, where a
  // long wall's many pieces on one line would otherwise all be tested.
  struct AxisLine {
    int kind = 0;
    double coordinate = 0.0;
    bool Same(const AxisLine& other) const { return kind != 0 && kind == other.kind && coordinate == other.coordinate; }
  };
  static AxisLine AxisOf(const WallSegment& s);
  // False only when every point of s lies farther than `reach` from p, by its bounding box.
  static bool MayComeNear(const WallSegment& s, const Vec2& p, double reach);

  // Segment ids by line bin: an open-addressed table of the bins ever used, each heading a list
  // of nodes kept in one pool, so that adding, moving and dropping a segment allocates nothing
  // per bin. A bin's list runs from its latest addition to its earliest.
  class LineTable {
   public:
    // Adds id to the bin unless it was the bin's latest addition.
    void Insert(const LineKey& key, int id);
    void Erase(const LineKey& key, int id);
    // Visits the bin's ids, latest first, until visit answers true or an id below `least`
    // comes.
    template <typename Visit>
    bool AnyIn(const LineKey& key, Visit visit, int least = 0) const {
      if (keys.empty()) return false;
      const int slot = Slot(key);
      for (int node = heads[slot]; node >= 0 && nodes[node].id >= least; node = nodes[node].next) {
        if (visit(nodes[node].id)) return true;
      }
      return false;
    }

   private:
    struct Node {
      int id;
      int next;
    };
    static constexpr int kNeverUsed = -2;
    // The slot holding key, or the empty slot where it would go.
    int Slot(const LineKey& key) const;
    void Grow();

    std::vector<LineKey> keys;
    // Per slot: the first node of the bin's list, -1 for an empty list, kNeverUsed for a free slot.
    std::vector<int> heads;
    int used = 0;
    std::vector<Node> nodes;
    int freeNode = -1;
  };

  // `crossing`: test is WallSegment::Crosses with s, which segments on s's axis line fail.
  template <typename Test>
  bool AnyCandidate(const WallSegment& s, double reach, Test test, const Line* known = nullptr,
                    bool crossing = false) const {
    if (!frame.Holds(s)) return AnyAdded(test);
    if (std::any_of(outside.begin(), outside.end(), test)) return true;
    if (!frame.ForCellsNearSegment(
            s, reach, [&](int cell) { return std::none_of(cells[cell].begin(), cells[cell].end(), test); }))
      return true;
    const AxisLine axis = AxisOf(s);
    for (const std::pair<long long, long long>& key : NearbyLines(LineOf(s, known))) {
      if (MayHoldLine(key) &&
          byLine.AnyIn(key, [&](int id) { return !(crossing && axis.Same(AxisOf(placed[id]))) && test(id); })) {
        return true;
      }
    }
    return false;
  }
  // AnyOf every id added, for a query that cannot be placed in the frame.
  template <typename Test>
  bool AnyAdded(Test test) const {
    for (int id = 0; id < static_cast<int>(added.size()); ++id) {
      if (added[id] && test(id)) return true;
    }
    return false;
  }
  std::vector<int> AddedIds() const;

  // The line bins a segment on the line with this angle and offset is registered in.
  LineBins LineKeys(double angle, double offset) const;
  // The bins a crossing query of a segment on `line` asks: its own and their neighbours.
  LineBins NearbyLines(const Line& line) const;
  // s's line: `known` when that is the line of this very segment, else worked out.
  static Line LineOf(const WallSegment& s, const Line* known);
  // False only for a line bin that no segment was ever added to: most bins asked are empty, and
  // this answers them without a look-up in `byLine`.
  bool MayHoldLine(const std::pair<long long, long long>& key) const {
    const size_t bit = PairHash()(key) & (usedLines.size() * 64 - 1);
    return (usedLines[bit / 64] >> (bit % 64)) & 1u;
  }
  // Takes a segment added before out of every place it was added to.
  void Remove(int id);
  bool Register(int id, const WallSegment& s, const Line* known);

  GridFrame frame;
  LineBinning binning;
  // Ids only: a segment passing several cells is kept once, in `placed`.
  std::vector<std::vector<int>> cells;
  LineTable byLine;
  // One bit per hash of a line bin, set when a segment is added to the bin; a power of two.
  std::vector<unsigned long long> usedLines = std::vector<unsigned long long>(1, 0);
  // Segments reaching outside the frame; every query answers them.
  std::vector<int> outside;
  // By id: the segment as last added, and whether the id was ever added.
  std::vector<WallSegment> placed;
  std::vector<bool> added;
};

}  // namespace atlas
