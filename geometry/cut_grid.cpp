#include "geometry/cut_grid.h"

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
  PlaceInLineTable();
  PlaceInCells();
}

void CutGrid::PlaceLine(int id) {
  const WallSegment& s = cuts[id];
  // A segment of length 0 crosses nothing.
  if (s.direction.x == 0.0 && s.direction.y == 0.0) return;
  lines[id] = Line{LineBinning::LineOf(s), true};
  binning.ForEachKey(lines[id].line, [&](long long angle, long long offset) { byLine.push_back({{angle, offset}, id}); });
}

int CutGrid::LineSlot(const LineKey& key) const {
  const size_t mask = lineKeys.size() - 1;
  // Mixes the high bits of the product in: the pair hash's low bits follow the key's low bits.
  const unsigned long long mixed = static_cast<unsigned long long>(PairHash()(key)) * 0x9E3779B97F4A7C15ull;
  size_t slot = static_cast<size_t>(mixed >> 32) & mask;
  while (slotUsed[slot] && lineKeys[slot] != key) slot = (slot + 1) & mask;
  return static_cast<int>(slot);
}

// Sorts the line places into the slots' slices by counting, which keeps candidate order within
// a bin.
void CutGrid::PlaceInLineTable() {
  size_t size = 16;
  while (size < 2 * byLine.size()) size *= 2;
  lineKeys.assign(size, LineKey());
  slotUsed.assign(size, false);
  lineStart.assign(size + 1, 0);
  std::vector<int> slots(byLine.size());
  for (size_t i = 0; i < byLine.size(); ++i) {
    const int slot = LineSlot(byLine[i].key);
    if (!slotUsed[slot]) {
      slotUsed[slot] = true;
      lineKeys[slot] = byLine[i].key;
    }
    slots[i] = slot;
    ++lineStart[slot + 1];
  }
  for (size_t k = 0; k < size; ++k) lineStart[k + 1] += lineStart[k];
  lineIds.resize(byLine.size());
  std::vector<int> filled(lineStart.begin(), lineStart.end() - 1);
  for (size_t i = 0; i < byLine.size(); ++i) lineIds[filled[slots[i]]++] = byLine[i].id;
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

}  // namespace atlas
