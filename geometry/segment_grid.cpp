#include "geometry/segment_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace atlas {

namespace {

constexpr double kPi = 3.141592653589793;
// Registered cells cover this much around each segment: two segments that the cells do not
// bring together lie at least this far apart.
constexpr double kRegisterReach = 1e-3;
// Bound of the relative rounding of the crossing test's products (a few units in the last place,
// with room to spare).
constexpr double kRounding = 1e-15;
// The line bins are this many times wider than the worst case needs.
constexpr double kBinSafety = 10.0;

// Bit for bit, so that a line worked out for one segment is used only for that segment.
bool SameSegment(const WallSegment& a, const WallSegment& b) {
  return std::memcmp(&a, &b, sizeof(WallSegment)) == 0;
}

long long Bin(double value, double width) { return static_cast<long long>(std::floor(value / width)); }

template <typename List, typename Matches>
void EraseIf(List& list, Matches matches) {
  list.erase(std::remove_if(list.begin(), list.end(), matches), list.end());
}

}  // namespace

// Two segments at least kRegisterReach apart can cross by the rounded test only when each has
// an end point within eta = 4 * kRounding * M of the other's line (M bounds the coordinates):
// then the lines differ in angle by at most 2 eta / kRegisterReach, and in offset by at most
// eta * (1 + 3 M / kRegisterReach) + M times that angle.
SegmentGrid::SegmentGrid(const GridFrame& frame) : frame(frame), cells(frame.CellCount()) {
  const double magnitude = std::max({std::fabs(frame.left), std::fabs(frame.bottom),
                                     std::fabs(frame.left + frame.columns * frame.cellSize),
                                     std::fabs(frame.bottom + frame.rows * frame.cellSize)}) + 1.0;
  const double eta = 4.0 * kRounding * magnitude;
  const double angle = 2.0 * eta / kRegisterReach;
  const double offset = eta * (1.0 + 3.0 * magnitude / kRegisterReach) + magnitude * angle;
  angleBin = kBinSafety * angle;
  offsetBin = kBinSafety * offset;
  // At least 128 bits per cell (a graph has about ten line bins per cell), so that few empty
  // bins share a bit with a used one.
  size_t words = 1;
  while (words < static_cast<size_t>(frame.CellCount()) * 2) words *= 2;
  usedLines.assign(words, 0);
}

SegmentGrid::Line SegmentGrid::LineOf(const WallSegment& s) {
  double angle = std::atan2(s.direction.y, s.direction.x);
  if (angle < 0.0) angle += kPi;
  if (angle >= kPi) angle -= kPi;
  return Line{s, angle, -std::sin(angle) * s.start.x + std::cos(angle) * s.start.y};
}

SegmentGrid::Line SegmentGrid::LineOf(const WallSegment& s, const Line* known) {
  return known && SameSegment(known->segment, s) ? *known : LineOf(s);
}

SegmentGrid::LineBins SegmentGrid::LineKeys(double angle, double offset) const {
  LineBins bins;
  bins.Add(Bin(angle, angleBin), Bin(offset, offsetBin));
  if (angle < 2.0 * angleBin) bins.Add(Bin(angle + kPi, angleBin), Bin(-offset, offsetBin));
  if (angle > kPi - 2.0 * angleBin) bins.Add(Bin(angle - kPi, angleBin), Bin(-offset, offsetBin));
  return bins;
}

SegmentGrid::LineBins SegmentGrid::NearbyLines(const Line& line) const {
  LineBins bins;
  // A segment of length 0 crosses nothing.
  if (line.segment.direction.x == 0.0 && line.segment.direction.y == 0.0) return bins;
  const double angle = line.angle, offset = line.offset;
  // A near line differs by a tenth of a bin at most: only a bin boundary closer than a fifth of
  // a bin brings in the neighbour on that side.
  const double a = angle / angleBin, o = offset / offsetBin;
  const long long ownA = static_cast<long long>(std::floor(a)), ownO = static_cast<long long>(std::floor(o));
  const long long lowA = a - ownA < 0.2 ? ownA - 1 : ownA, highA = a - ownA > 0.8 ? ownA + 1 : ownA;
  const long long lowO = o - ownO < 0.2 ? ownO - 1 : ownO, highO = o - ownO > 0.8 ? ownO + 1 : ownO;
  for (long long ka = lowA; ka <= highA; ++ka) {
    for (long long ko = lowO; ko <= highO; ++ko) bins.Add(ka, ko);
  }
  return bins;
}

void SegmentGrid::Add(int id, const WallSegment& s, const Line* known) {
  if (id >= static_cast<int>(placed.size())) {
    placed.resize(id + 1, Entry{-1, WallSegment()});
    placedLines.resize(id + 1);
  }
  if (placed[id].id == -1) {
    all.push_back(id);
  } else {
    Remove(placed[id]);
  }
  const Entry entry{id, s};
  placed[id] = entry;
  if (!frame.Holds(s)) {
    outside.push_back(id);
    return;
  }
  frame.ForCellsNearSegment(s, kRegisterReach, [&](int cell) {
    std::vector<Entry>& list = cells[cell];
    if (list.empty() || list.back().id != id) list.push_back(entry);
    return true;
  });
  if (s.direction.x == 0.0 && s.direction.y == 0.0) return;
  const Line line = LineOf(s, known);
  placedLines[id] = {line.angle, line.offset};
  for (const std::pair<long long, long long>& key : LineKeys(line.angle, line.offset)) {
    byLine.Insert(key, id);
    const size_t bit = PairHash()(key) & (usedLines.size() * 64 - 1);
    usedLines[bit / 64] |= 1ull << (bit % 64);
  }
}

// Visits exactly the places that Add registered the segment in.
void SegmentGrid::Remove(const Entry& old) {
  const int id = old.id;
  if (!frame.Holds(old.segment)) {
    EraseIf(outside, [&](int other) { return other == id; });
    return;
  }
  frame.ForCellsNearSegment(old.segment, kRegisterReach, [&](int cell) {
    EraseIf(cells[cell], [&](const Entry& other) { return other.id == id; });
    return true;
  });
  if (old.segment.direction.x == 0.0 && old.segment.direction.y == 0.0) return;
  for (const std::pair<long long, long long>& key : LineKeys(placedLines[id].first, placedLines[id].second)) {
    byLine.Erase(key, id);
  }
}

std::vector<int> SegmentGrid::Near(const Vec2& p, double reach) const {
  std::vector<int> ids;
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    ids = all;
  } else {
    ids = outside;
    frame.ForCellsInBox(p.x - reach, p.y - reach, p.x + reach, p.y + reach, [&](int cell) {
      for (const Entry& entry : cells[cell]) ids.push_back(entry.id);
      return true;
    });
  }
  SortUnique(ids);
  return ids;
}

std::vector<int> SegmentGrid::Crossing(const WallSegment& s, double reach) const {
  std::vector<int> ids;
  if (!frame.Holds(s)) {
    ids = all;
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
      for (const Entry& entry : cells[cell]) ids.push_back(entry.id);
      return true;
    });
  }
  SortUnique(ids);
  return ids;
}

int SegmentGrid::LineTable::Slot(const LineKey& key) const {
  const size_t mask = keys.size() - 1;
  // Mixes the high bits of the product in: the pair hash's low bits follow the key's low bits.
  const unsigned long long mixed = static_cast<unsigned long long>(PairHash()(key)) * 0x9E3779B97F4A7C15ull;
  size_t slot = static_cast<size_t>(mixed >> 32) & mask;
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
  // At most half full, so that a probe soon meets a free slot.
  if (2 * (used + 1) > static_cast<int>(keys.size())) Grow();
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

bool SegmentGrid::AnyCrosses(const WallSegment& s, double reach, const Line* known) const {
  return AnyCandidate(s, reach, [&](const Entry& entry) { return entry.segment.Crosses(s); }, known);
}

}  // namespace atlas
