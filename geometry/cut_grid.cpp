#include "geometry/cut_grid.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace atlas {

CutGrid::CutGrid(const GridFrame& gridFrame, const std::vector<WallSegment>& allCuts)
    : frame(gridFrame), binning(gridFrame), cuts(allCuts), held(allCuts.size()), lines(allCuts.size()) {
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

void CutGrid::PlaceLine(int id) {
  const WallSegment& s = cuts[id];
  // A segment of length 0 crosses nothing.
  if (s.direction.x == 0.0 && s.direction.y == 0.0) return;
  lines[id] = Line{LineBinning::LineOf(s), true};
  binning.ForEachKey(lines[id].line, [&](long long angle, long long offset) { byLine.push_back({angle, offset, id}); });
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
    frame.ForCellsNearSegment(cuts[id], binning.registerReach, [&](int cell) {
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
