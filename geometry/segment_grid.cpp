#include "geometry/segment_grid.h"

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
}

std::vector<std::pair<long long, long long>> SegmentGrid::LineKeys(const WallSegment& s) const {
  double angle = std::atan2(s.direction.y, s.direction.x);
  if (angle < 0.0) angle += kPi;
  if (angle >= kPi) angle -= kPi;
  const double offset = -std::sin(angle) * s.start.x + std::cos(angle) * s.start.y;
  std::vector<std::pair<long long, long long>> keys;
  auto key = [&](double a, double o) {
    keys.emplace_back(static_cast<long long>(std::floor(a / angleBin)), static_cast<long long>(std::floor(o / offsetBin)));
  };
  key(angle, offset);
  if (angle < 2.0 * angleBin) key(angle + kPi, -offset);
  if (angle > kPi - 2.0 * angleBin) key(angle - kPi, -offset);
  return keys;
}

std::vector<std::pair<long long, long long>> SegmentGrid::NearbyLines(const WallSegment& s) const {
  std::vector<std::pair<long long, long long>> keys;
  // A segment of length 0 crosses nothing.
  if (s.direction.x == 0.0 && s.direction.y == 0.0) return keys;
  double angle = std::atan2(s.direction.y, s.direction.x);
  if (angle < 0.0) angle += kPi;
  if (angle >= kPi) angle -= kPi;
  const double offset = -std::sin(angle) * s.start.x + std::cos(angle) * s.start.y;
  // A near line differs by a tenth of a bin at most: only a bin boundary closer than a fifth of
  // a bin brings in the neighbour on that side.
  const double a = angle / angleBin, o = offset / offsetBin;
  const long long ownA = static_cast<long long>(std::floor(a)), ownO = static_cast<long long>(std::floor(o));
  const long long lowA = a - ownA < 0.2 ? ownA - 1 : ownA, highA = a - ownA > 0.8 ? ownA + 1 : ownA;
  const long long lowO = o - ownO < 0.2 ? ownO - 1 : ownO, highO = o - ownO > 0.8 ? ownO + 1 : ownO;
  for (long long ka = lowA; ka <= highA; ++ka) {
    for (long long ko = lowO; ko <= highO; ++ko) keys.emplace_back(ka, ko);
  }
  return keys;
}

void SegmentGrid::Add(int id, const WallSegment& s) {
  all.push_back(id);
  if (!frame.Holds(s)) {
    outside.push_back(id);
    return;
  }
  frame.ForCellsNearSegment(s, kRegisterReach, [&](int cell) {
    std::vector<int>& list = cells[cell];
    if (list.empty() || list.back() != id) list.push_back(id);
    return true;
  });
  if (s.direction.x == 0.0 && s.direction.y == 0.0) return;
  for (const std::pair<long long, long long>& key : LineKeys(s)) {
    std::vector<int>& list = byLine[key];
    if (list.empty() || list.back() != id) list.push_back(id);
  }
}

std::vector<int> SegmentGrid::Near(const Vec2& p, double reach) const {
  std::vector<int> ids;
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    ids = all;
  } else {
    ids = outside;
    frame.ForCellsInBox(p.x - reach, p.y - reach, p.x + reach, p.y + reach, [&](int cell) {
      ids.insert(ids.end(), cells[cell].begin(), cells[cell].end());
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
      const auto found = byLine.find(key);
      if (found != byLine.end()) ids.insert(ids.end(), found->second.begin(), found->second.end());
    }
    frame.ForCellsNearSegment(s, reach, [&](int cell) {
      ids.insert(ids.end(), cells[cell].begin(), cells[cell].end());
      return true;
    });
  }
  SortUnique(ids);
  return ids;
}

}  // namespace atlas
