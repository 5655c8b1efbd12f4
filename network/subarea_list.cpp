#include "network/subarea_list.h"

#include <cstddef>
#include <vector>

namespace atlas {

int SubareaList::IndexAt(double x, double y) const {
  for (std::size_t i = 0; i < subareas.size(); ++i) {
    if (subareas[i].Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

int SubareaList::IdAt(double x, double y) const {
  const int index = IndexAt(x, y);
  return index >= 0 ? subareas[index].Id() : -1;
}

Subarea SubareaList::SubareaAt(double x, double y) const {
  const int index = IndexAt(x, y);
  if (index < 0) throw "Error: Coordinate is out of subareas.";
  return subareas[index];
}

void SubareaList::AddPopulationAt(double x, double y) {
  const int index = IndexAt(x, y);
  if (index >= 0) ++subareas[index].population;
}

void SubareaList::ClearPopulation() {
  for (Subarea& subarea : subareas) subarea.population = 0;
}

SubareaSequence SubareaList::KeepReachable(const Vec2& seed) {
  const int first = IndexAt(seed.x, seed.y);
  if (first < 0) return SubareaSequence();
  const int count = static_cast<int>(subareas.size());
  std::vector<bool> reached(count, false);
  // Depth first; an index may be pushed more than once and is skipped once reached.
  std::vector<int> stack{first};
  while (!stack.empty()) {
    const int current = stack.back();
    stack.pop_back();
    if (reached[current]) continue;
    reached[current] = true;
    for (int j = 0; j < count; ++j) {
      if (!reached[j] && subareas[current].IsLinkedTo(subareas[j].Id())) stack.push_back(j);
    }
  }
  SubareaSequence kept;
  for (int i = 0; i < count; ++i) {
    if (reached[i]) kept.push_back(subareas[i]);
  }
  subareas = kept;
  return kept;
}

}  // namespace atlas
