#include "network/subarea_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace atlas {

void SubareaList::Reindex() {
  linkIndex = LinkIndex::Of(subareas);
  locator = SubareaLocator::Of(subareas);
}

int SubareaList::IndexAt(double x, double y) const { return locator.IndexAt(subareas, Vec2(x, y)); }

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

SubareaSequence SubareaList::KeepReachable(const Vec2& seed) & {
  if (!KeepReachableInPlace(seed)) return SubareaSequence();
  Reindex();
  return subareas;
}

SubareaSequence SubareaList::KeepReachable(const Vec2& seed) && {
  if (!KeepReachableInPlace(seed)) return SubareaSequence();
  SubareaSequence kept = std::move(subareas);
  // What is left is an empty list, whose indexes say so.
  subareas.clear();
  Reindex();
  return kept;
}

bool SubareaList::KeepReachableInPlace(const Vec2& seed) {
  const int first = IndexAt(seed.x, seed.y);
  if (first < 0) return false;
  const int count = static_cast<int>(subareas.size());
  // Positions by id, sorted by id and then position; ids need not be unique in a list.
  std::vector<std::pair<int, int>> byId;
  byId.reserve(count);
  for (int i = 0; i < count; ++i) byId.emplace_back(subareas[i].Id(), i);
  std::sort(byId.begin(), byId.end());
  std::vector<bool> reached(count, false);
  // Depth first over the links; which subareas are reached does not depend on the order.
  std::vector<int> stack{first};
  while (!stack.empty()) {
    const int current = stack.back();
    stack.pop_back();
    if (reached[current]) continue;
    reached[current] = true;
    for (const SubareaLink& link : subareas[current].links) {
      auto at = std::lower_bound(byId.begin(), byId.end(), std::make_pair(link.id, -1));
      for (; at != byId.end() && at->first == link.id; ++at) {
        if (!reached[at->second]) stack.push_back(at->second);
      }
    }
  }
  // The list is replaced by what is kept, so the kept subareas move rather than copy.
  SubareaSequence kept;
  kept.reserve(std::count(reached.begin(), reached.end(), true));
  for (int i = 0; i < count; ++i) {
    if (reached[i]) kept.push_back(std::move(subareas[i]));
  }
  subareas = std::move(kept);
  return true;
}

}  // namespace atlas
