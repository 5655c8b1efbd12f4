#include "geometry/segment_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "geometry/same_bits.h"

namespace atlas {

namespace {

// Bit for bit, so that a line worked out for one segment is used only for that segment.
bool SameSegment(const WallSegment& a, const WallSegment& b) {
  return SameBits(a.start.x, b.start.x) && SameBits(a.start.y, b.start.y) && SameBits(a.direction.x, b.direction.x) &&
         SameBits(a.direction.y, b.direction.y);
}

template <typename List, typename Matches>
void EraseIf(List& list, Matches matches) {
  list.erase(std::remove_if(list.begin(), list.end(), matches), list.end());
}

}  // namespace

SegmentGrid::SegmentGrid(const GridFrame& gridFrame)
    : frame(gridFrame), binning(gridFrame), cells(gridFrame.CellCount()) {
  // At least 128 bits per cell (a graph has about ten line bins per cell), so that few empty
  // bins share a bit with a used one.
  size_t words = 1;
  while (words < static_cast<size_t>(frame.CellCount()) * 2) words *= 2;
  usedLines.assign(words, 0);
}

SegmentGrid SegmentGrid::LinesOnly(const GridFrame& gridFrame, int segments) {
  SegmentGrid grid;
  grid.frame = gridFrame;
  grid.binning = LineBinning(gridFrame);
  // A segment takes up to three bins: about twenty bits for each answer most empty bins, in a
  // table small enough to stay in the cache.
  size_t words = 1;
  while (words < static_cast<size_t>(std::max(segments, 1))) words *= 2;
  grid.usedLines.assign(words, 0);
  return grid;
}

SegmentGrid::Line SegmentGrid::LineOf(const WallSegment& s) {
  const LineBinning::Line line = LineBinning::LineOf(s);
  return Line{s, line.angle, line.offset};
}

SegmentGrid::Line SegmentGrid::LineOf(const WallSegment& s, const Line* known) {
  return known && SameSegment(known->segment, s) ? *known : LineOf(s);
}

SegmentGrid::LineBins SegmentGrid::LineKeys(double angle, double offset) const {
  LineBins bins;
  binning.ForEachKey({angle, offset}, [&](long long a, long long o) { bins.Add(a, o); });
  return bins;
}

SegmentGrid::LineBins SegmentGrid::NearbyLines(const Line& line) const {
  LineBins bins;
  // A segment of length 0 crosses nothing.
  if (line.segment.direction.x == 0.0 && line.segment.direction.y == 0.0) return bins;
  const LineBinning::Range range = binning.Nearby({line.angle, line.offset});
  for (long long ka = range.lowAngle; ka <= range.highAngle; ++ka) {
    for (long long ko = range.lowOffset; ko <= range.highOffset; ++ko) bins.Add(ka, ko);
  }
  return bins;
}

void SegmentGrid::Add(int id, const WallSegment& s, const Line* known) {
  if (Register(id, s, known)) PlaceInCells(id);
}

void SegmentGrid::AddToLines(int id, const WallSegment& s, const Line* known) { Register(id, s, known); }

void SegmentGrid::PlaceInCells(int id) {
  const WallSegment& segment = placed[id];
  if (cells.empty() || !frame.Holds(segment)) return;
  frame.ForCellsNearSegment(segment, binning.registerReach, [&](int cell) {
    std::vector<int>& list = cells[cell];
    if (list.empty() || list.back() != id) list.push_back(id);
    return true;
  });
}

void SegmentGrid::Reserve(int ids) {
  placed.reserve(ids);
  added.reserve(ids);
}

// Everything of Add but the cells; false for a segment outside the frame, which has no cells.
bool SegmentGrid::Register(int id, const WallSegment& s, const Line* known) {
  // Ids most often come in order: appending costs a fraction of a resize by one.
  if (id == static_cast<int>(placed.size())) {
    placed.emplace_back();
    added.push_back(false);
  } else if (id > static_cast<int>(placed.size())) {
    placed.resize(id + 1);
    added.resize(id + 1, false);
  }
  if (!added[id]) {
    added[id] = true;
  } else {
    Remove(id);
  }
  placed[id] = s;
  if (!frame.Holds(s)) {
    outside.push_back(id);
    return false;
  }
  if (s.direction.x == 0.0 && s.direction.y == 0.0) return true;
  const Line line = LineOf(s, known);
  for (const std::pair<long long, long long>& key : LineKeys(line.angle, line.offset)) {
    byLine.Insert(key, id);
    const size_t bit = PairHash()(key) & (usedLines.size() * 64 - 1);
    usedLines[bit / 64] |= 1ull << (bit % 64);
  }
  return true;
}

// Visits exactly the places that Add registered the segment in.
void SegmentGrid::Remove(int id) {
  const WallSegment& old = placed[id];
  if (!frame.Holds(old)) {
    EraseIf(outside, [&](int other) { return other == id; });
    return;
  }
  if (!cells.empty()) {
    frame.ForCellsNearSegment(old, binning.registerReach, [&](int cell) {
      EraseIf(cells[cell], [&](int other) { return other == id; });
      return true;
    });
  }
  if (old.direction.x == 0.0 && old.direction.y == 0.0) return;
  // Worked out anew: a known line is used only for its very segment, so it is this one's.
  const Line line = LineOf(old);
  for (const std::pair<long long, long long>& key : LineKeys(line.angle, line.offset)) {
    byLine.Erase(key, id);
  }
}

std::vector<int> SegmentGrid::AddedIds() const {
  std::vector<int> ids;
  for (int id = 0; id < static_cast<int>(added.size()); ++id) {
    if (added[id]) ids.push_back(id);
  }
  return ids;
}

std::vector<int> SegmentGrid::Near(const Vec2& p, double reach) const {
  std::vector<int> ids;
  ForEachNear(p, reach, [&](int id) { ids.push_back(id); });
  SortUnique(ids);
  return ids;
}

bool SegmentGrid::MayComeNear(const WallSegment& s, const Vec2& p, double reach) {
  const Vec2 a = s.start, b = s.End();
  // Covers the rounding of End() and of the comparisons.
  const double margin = reach + 1e-12 * (1.0 + std::fabs(a.x) + std::fabs(a.y) + std::fabs(b.x) + std::fabs(b.y) +
                                         std::fabs(p.x) + std::fabs(p.y));
  return !(p.x < std::min(a.x, b.x) - margin || p.x > std::max(a.x, b.x) + margin ||
           p.y < std::min(a.y, b.y) - margin || p.y > std::max(a.y, b.y) + margin);
}

std::vector<int> SegmentGrid::Crossing(const WallSegment& s, double reach) const {
  std::vector<int> ids;
  if (!frame.Holds(s)) {
    ids = AddedIds();
  } else {
    ids = outside;
    for (const std::pair<long long, long long>& key : NearbyLines(LineOf(s))) {
      if (!MayHoldLine(key)) continue;
      byLine.AnyIn(key, [&](int id) {
        ids.push_back(id);
        return false;
      });
    }
    frame.ForCellsNearSegment(s, reach, [&](int cell) {
      ids.insert(ids.end(), cells[cell].begin(), cells[cell].end());
      return true;
    });
  }
  SortUnique(ids);
  return ids;
}

int SegmentGrid::LineTable::Slot(const LineKey& key) const {
  const size_t mask = keys.size() - 1;
  size_t slot = FirstSlot(key, mask);
  while (heads[slot] != kNeverUsed && keys[slot] != key) slot = (slot + 1) & mask;
  return static_cast<int>(slot);
}

void SegmentGrid::LineTable::Grow() {
  std::vector<LineKey> oldKeys = std::move(keys);
  std::vector<int> oldHeads = std::move(heads);
  const size_t size = oldKeys.empty() ? 1024 : 2 * oldKeys.size();
  keys.assign(size, LineKey());
  heads.assign(size, kNeverUsed);
  for (size_t i = 0; i < oldKeys.size(); ++i) {
    if (oldHeads[i] == kNeverUsed) continue;
    const int slot = Slot(oldKeys[i]);
    keys[slot] = oldKeys[i];
    heads[slot] = oldHeads[i];
  }
}

void SegmentGrid::LineTable::Insert(const LineKey& key, int id) {
  // At most three quarters full: a probe still soon meets a free slot (most bins asked are
  // answered by `usedLines` before a probe), and the table, often the largest index at the
  // decomposition's memory peak, stays half the size a half-full table would need.
  if (4 * (used + 1) > 3 * static_cast<int>(keys.size())) Grow();
  const int slot = Slot(key);
  if (heads[slot] == kNeverUsed) {
    keys[slot] = key;
    heads[slot] = -1;
    ++used;
  }
  if (heads[slot] >= 0 && nodes[heads[slot]].id == id) return;
  int node = freeNode;
  if (node >= 0) {
    freeNode = nodes[node].next;
    nodes[node] = Node{id, heads[slot]};
  } else {
    node = static_cast<int>(nodes.size());
    nodes.push_back(Node{id, heads[slot]});
  }
  heads[slot] = node;
}

void SegmentGrid::LineTable::Erase(const LineKey& key, int id) {
  if (keys.empty()) return;
  const int slot = Slot(key);
  int* link = &heads[slot];
  while (*link >= 0) {
    const int node = *link;
    if (nodes[node].id == id) {
      *link = nodes[node].next;
      nodes[node].next = freeNode;
      freeNode = node;
    } else {
      link = &nodes[node].next;
    }
  }
}

bool SegmentGrid::AnyCrosses(const WallSegment& s, double reach, const Line* known, long* tests) const {
  long made = 0;
  const bool any = AnyCandidate(
      s, reach,
      [&](int id) {
        ++made;
        return placed[id].Crosses(s);
      },
      known, true);
  if (tests != nullptr) *tests += made;
  return any;
}

bool SegmentGrid::AnyCrossesAround(const WallSegment& s, const Vec2& p, double reach, long& tests) const {
  auto crosses = [&](int id) {
    ++tests;
    return placed[id].Crosses(s);
  };
  if (!frame.Holds(s) || !frame.Holds(p)) return AnyAdded(crosses);
  // A cell is far wider than the reach asked here: most segments it holds pass too far from p,
  // by their bounding boxes. The segments in cells lie in the frame, whose size bounds the
  // rounding of their ends.
  const double margin = reach + 1e-12 * (1.0 + 8.0 * frame.Magnitude());
  const double x0 = p.x - margin, x1 = p.x + margin, y0 = p.y - margin, y1 = p.y + margin;
  auto nearCrosses = [&](int id) {
    const WallSegment& segment = placed[id];
    const Vec2 a = segment.start, b = segment.End();
    const bool beyond =
        (a.x < x0 && b.x < x0) || (a.x > x1 && b.x > x1) || (a.y < y0 && b.y < y0) || (a.y > y1 && b.y > y1);
    return !beyond && crosses(id);
  };
  return !frame.ForCellsInBox(p.x - reach, p.y - reach, p.x + reach, p.y + reach, [&](int cell) {
    return std::none_of(cells[cell].begin(), cells[cell].end(), nearCrosses);
  });
}

bool SegmentGrid::AnyCrossesAlongLine(const WallSegment& s, const Line* known, long& tests) const {
  return AnyCrossesAlongLineBetween(s, known, 0, std::numeric_limits<int>::max(), tests);
}

bool SegmentGrid::AnyCrossesAlongLineBetween(const WallSegment& s, const Line* known, int first, int last,
                                             long& tests) const {
  auto crosses = [&](int id) {
    if (id < first || id >= last) return false;
    ++tests;
    return placed[id].Crosses(s);
  };
  if (!frame.Holds(s)) return AnyAdded(crosses);
  if (std::any_of(outside.begin(), outside.end(), crosses)) return true;
  const AxisLine axis = AxisOf(s);
  for (const std::pair<long long, long long>& key : NearbyLines(LineOf(s, known))) {
    if (MayHoldLine(key) && byLine.AnyIn(
                                key, [&](int id) { return !axis.Same(AxisOf(placed[id])) && crosses(id); }, first)) {
      return true;
    }
  }
  return false;
}

SegmentGrid::AxisLine SegmentGrid::AxisOf(const WallSegment& s) {
  if (s.direction.y == 0.0 && s.direction.x != 0.0) return AxisLine{1, s.start.y};
  if (s.direction.x == 0.0 && s.direction.y != 0.0) return AxisLine{2, s.start.x};
  return AxisLine{};
}

}  // namespace atlas
