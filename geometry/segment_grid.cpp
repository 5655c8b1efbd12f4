#include "geometry/segment_grid.h"

#include <algorithm>
#include <cmath>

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

// The angle of s's line in [0, pi) and its signed offset from the origin.
std::pair<double, double> LineOf(const WallSegment& s) {
  double angle = std::atan2(s.direction.y, s.direction.x);
  if (angle < 0.0) angle += kPi;
  if (angle >= kPi) angle -= kPi;
  return {angle, -std::sin(angle) * s.start.x + std::cos(angle) * s.start.y};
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

SegmentGrid::LineBins SegmentGrid::LineKeys(const WallSegment& s) const {
  const auto [angle, offset] = LineOf(s);
  LineBins bins;
  bins.Add(Bin(angle, angleBin), Bin(offset, offsetBin));
  if (angle < 2.0 * angleBin) bins.Add(Bin(angle + kPi, angleBin), Bin(-offset, offsetBin));
  if (angle > kPi - 2.0 * angleBin) bins.Add(Bin(angle - kPi, angleBin), Bin(-offset, offsetBin));
  return bins;
}

SegmentGrid::LineBins SegmentGrid::NearbyLines(const WallSegment& s) const {
  LineBins bins;
  // A segment of length 0 crosses nothing.
  if (s.direction.x == 0.0 && s.direction.y == 0.0) return bins;
  const auto [angle, offset] = LineOf(s);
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

void SegmentGrid::Add(int id, const WallSegment& s) {
  if (id >= static_cast<int>(placed.size())) placed.resize(id + 1, Entry{-1, WallSegment()});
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
  for (const std::pair<long long, long long>& key : LineKeys(s)) {
    std::vector<int>& list = byLine[key];
    if (list.empty() || list.back() != id) list.push_back(id);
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
  for (const std::pair<long long, long long>& key : LineKeys(old.segment)) {
    const auto found = byLine.find(key);
    if (found != byLine.end()) EraseIf(found->second, [&](int other) { return other == id; });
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
    for (const std::pair<long long, long long>& key : NearbyLines(s)) {
      if (!MayHoldLine(key)) continue;
      const auto found = byLine.find(key);
      if (found != byLine.end()) ids.insert(ids.end(), found->second.begin(), found->second.end());
    }
    frame.ForCellsNearSegment(s, reach, [&](int cell) {
      for (const Entry& entry : cells[cell]) ids.push_back(entry.id);
      return true;
    });
  }
  SortUnique(ids);
  return ids;
}

bool SegmentGrid::AnyCrosses(const WallSegment& s, double reach) const {
  return AnyCandidate(s, reach, [&](const Entry& entry) { return entry.segment.Crosses(s); });
}

}  // namespace atlas
