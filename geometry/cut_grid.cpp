#include "geometry/cut_grid.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace atlas {

namespace {

constexpr double kPi = 3.141592653589793;
// As SegmentGrid: registered cells cover this much around each candidate, the crossing test's
// products round by less than kRounding relative, and the line bins are kBinSafety times wider
// than the worst case needs.
constexpr double kRegisterReach = 1e-3;
constexpr double kRounding = 1e-15;
constexpr double kBinSafety = 10.0;

}  // namespace

// The bin widths are SegmentGrid's: two segments at least kRegisterReach apart can cross by the
// rounded test only when their lines differ by less than a tenth of a bin in angle and offset.
CutGrid::CutGrid(const GridFrame& frame, const std::vector<WallSegment>& cuts)
    : frame(frame), cuts(cuts), held(cuts.size()), lines(cuts.size()) {
  const double magnitude = std::max({std::fabs(frame.left), std::fabs(frame.bottom),
                                     std::fabs(frame.left + frame.columns * frame.cellSize),
                                     std::fabs(frame.bottom + frame.rows * frame.cellSize)}) + 1.0;
  const double eta = 4.0 * kRounding * magnitude;
  const double angle = 2.0 * eta / kRegisterReach;
  const double offset = eta * (1.0 + 3.0 * magnitude / kRegisterReach) + magnitude * angle;
  angleBin = kBinSafety * angle;
  offsetBin = kBinSafety * offset;
  for (int id = 0; id < static_cast<int>(cuts.size()); ++id) {
    held[id] = frame.Holds(cuts[id]);
    if (!held[id]) {
      outside.push_back(id);
    } else {
      PlaceLine(id);
    }
  }
  std::sort(byLine.begin(), byLine.end(), [](const LineEntry& a, const LineEntry& b) {
    return std::tie(a.angle, a.offset) < std::tie(b.angle, b.offset);
  });
  PlaceInCells();
}

long long CutGrid::Floor(double value) { return static_cast<long long>(std::floor(value)); }

// The angle of the candidate's line in [0, pi) and its signed offset from the origin, binned;
// a line close to the wrap of the angle is also binned past it, with the offset's sign turned.
void CutGrid::PlaceLine(int id) {
  const WallSegment& s = cuts[id];
  // A segment of length 0 crosses nothing.
  if (s.direction.x == 0.0 && s.direction.y == 0.0) return;
  double angle = std::atan2(s.direction.y, s.direction.x);
  if (angle < 0.0) angle += kPi;
  if (angle >= kPi) angle -= kPi;
  const double offset = -std::sin(angle) * s.start.x + std::cos(angle) * s.start.y;
  lines[id] = Line{angle, offset, true};
  byLine.push_back({Floor(angle / angleBin), Floor(offset / offsetBin), id});
  if (angle < 2.0 * angleBin) byLine.push_back({Floor((angle + kPi) / angleBin), Floor(-offset / offsetBin), id});
  if (angle > kPi - 2.0 * angleBin) byLine.push_back({Floor((angle - kPi) / angleBin), Floor(-offset / offsetBin), id});
}

// Lists the (cell, candidate) places in candidate order, then sorts them into the cells' slices
// by counting, which keeps that order within a cell; a walk may visit a cell twice in a row,
// which counts once.
void CutGrid::PlaceInCells() {
  const int cellCount = frame.CellCount();
  std::vector<std::pair<int, int>> places;
  std::vector<int> last(cellCount, -1);
  for (int id = 0; id < static_cast<int>(cuts.size()); ++id) {
    if (!held[id]) continue;
    frame.ForCellsNearSegment(cuts[id], kRegisterReach, [&](int cell) {
      if (last[cell] != id) places.emplace_back(cell, id);
      last[cell] = id;
      return true;
    });
  }
  cellStart.assign(cellCount + 1, 0);
  for (const std::pair<int, int>& place : places) ++cellStart[place.first + 1];
  for (int c = 0; c < cellCount; ++c) cellStart[c + 1] += cellStart[c];
  cellIds.resize(places.size());
  std::vector<int> filled(cellStart.begin(), cellStart.end() - 1);
  for (const std::pair<int, int>& place : places) cellIds[filled[place.first]++] = place.second;
}

std::pair<int, int> CutGrid::BinsBetween(long long angle, long long low, long long high) const {
  auto before = [](const LineEntry& e, const std::pair<long long, long long>& key) {
    return std::tie(e.angle, e.offset) < std::tie(key.first, key.second);
  };
  const auto from = std::lower_bound(byLine.begin(), byLine.end(), std::make_pair(angle, low), before);
  const auto to = std::lower_bound(from, byLine.end(), std::make_pair(angle, high + 1), before);
  return {static_cast<int>(from - byLine.begin()), static_cast<int>(to - byLine.begin())};
}

}  // namespace atlas
