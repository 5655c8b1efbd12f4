#include "geometry/cut_grid.h"

#include <algorithm>

namespace atlas {

CutGrid::CutGrid(const GridFrame& gridFrame, const std::vector<WallSegment>& allCuts, const ParallelContext& parallel)
    : frame(gridFrame), binning(gridFrame), cuts(allCuts), held(allCuts.size()), lines(allCuts.size()) {
  const long count = static_cast<long>(cuts.size());
  // A candidate's places depend on it alone: the workers find them block by block, and the
  // blocks' places are put together in candidate order.
  const PassPlan plan = parallel.Plan(count, kCandidatesGrain);
  std::vector<Places> placesOf((count + plan.block - 1) / plan.block);
  parallel.ForBlocks(plan, count, [&](int, long first, long last) {
    Places& places = placesOf[first / plan.block];
    for (int id = static_cast<int>(first); id < last; ++id) FindPlaces(id, places);
  });
  for (int id = 0; id < static_cast<int>(count); ++id) {
    if (!held[id]) outside.push_back(id);
  }
  PlaceInLineTable(placesOf);
  PlaceInCells(placesOf);
}

void CutGrid::FindPlaces(int id, Places& places) {
  const WallSegment& s = cuts[id];
  held[id] = frame.Holds(s);
  if (!held[id]) return;
  // A segment of length 0 crosses nothing.
  if (s.direction.x != 0.0 || s.direction.y != 0.0) {
    lines[id] = Line{LineBinning::LineOf(s), true};
    binning.ForEachKey(lines[id].line, [&](long long angle, long long offset) {
      places.lines.push_back({{angle, offset}, id});
    });
  }
  // A walk may visit a cell again, which counts once.
  const size_t own = places.cells.size();
  frame.ForCellsNearSegment(s, binning.registerReach, [&](int cell) {
    const std::pair<int, int> place(cell, id);
    if (std::find(places.cells.begin() + own, places.cells.end(), place) == places.cells.end()) {
      places.cells.push_back(place);
    }
    return true;
  });
}

int CutGrid::LineSlot(const LineKey& key) const {
  const size_t mask = lineKeys.size() - 1;
  size_t slot = FirstSlot(key, mask);
  while (slotUsed[slot] && lineKeys[slot] != key) slot = (slot + 1) & mask;
  return static_cast<int>(slot);
}

// Sorts the line places into the slots' slices by counting, which keeps candidate order within
// a bin.
void CutGrid::PlaceInLineTable(const std::vector<Places>& placesOf) {
  size_t entries = 0;
  for (const Places& places : placesOf) entries += places.lines.size();
  size_t size = 16;
  while (size < 2 * entries) size *= 2;
  lineKeys.assign(size, LineKey());
  slotUsed.assign(size, false);
  lineStart.assign(size + 1, 0);
  std::vector<int> slots;
  slots.reserve(entries);
  for (const Places& places : placesOf) {
    for (const LineEntry& entry : places.lines) {
      const int slot = LineSlot(entry.key);
      if (!slotUsed[slot]) {
        slotUsed[slot] = true;
        lineKeys[slot] = entry.key;
      }
      slots.push_back(slot);
      ++lineStart[slot + 1];
    }
  }
  for (size_t k = 0; k < size; ++k) lineStart[k + 1] += lineStart[k];
  lineIds.resize(entries);
  std::vector<int> filled(lineStart.begin(), lineStart.end() - 1);
  size_t i = 0;
  for (const Places& places : placesOf) {
    for (const LineEntry& entry : places.lines) lineIds[filled[slots[i++]]++] = entry.id;
  }
}

// Sorts the (cell, candidate) places, listed in candidate order, into the cells' slices by
// counting, which keeps that order within a cell.
void CutGrid::PlaceInCells(const std::vector<Places>& placesOf) {
  const int cellCount = frame.CellCount();
  cellStart.assign(cellCount + 1, 0);
  size_t entries = 0;
  for (const Places& places : placesOf) {
    entries += places.cells.size();
    for (const std::pair<int, int>& place : places.cells) ++cellStart[place.first + 1];
  }
  for (int c = 0; c < cellCount; ++c) cellStart[c + 1] += cellStart[c];
  cellIds.resize(entries);
  std::vector<int> filled(cellStart.begin(), cellStart.end() - 1);
  for (const Places& places : placesOf) {
    for (const std::pair<int, int>& place : places.cells) cellIds[filled[place.first]++] = place.second;
  }
}

}  // namespace atlas
