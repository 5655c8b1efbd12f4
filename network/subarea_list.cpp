#include "network/subarea_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace atlas {

namespace {

// Coordinates this far from a subarea's centre are far beyond any map, and the containment
// test cannot judge them: its products overflow (at 1e300, say), every crossing it computes is
// undefined and the point seemed to lie inside. Such a point, and one that is not finite, lies
// in no subarea.
constexpr double kFarBeyondAnyMap = 1e100;

bool IsBeyondTheArithmetic(const Subarea& subarea, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return true;
  return std::fabs(x - subarea.centre.x) > kFarBeyondAnyMap || std::fabs(y - subarea.centre.y) > kFarBeyondAnyMap;
}

}  // namespace

int SubareaList::IndexAt(double x, double y) const {
  for (std::size_t i = 0; i < subareas.size(); ++i) {
    if (!IsBeyondTheArithmetic(subareas[i], x, y) && subareas[i].Contains(x, y)) return static_cast<int>(i);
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

SubareaSequence SubareaList::KeepReachable(const Vec2& seed) & {
  return KeepReachableInPlace(seed) ? subareas : SubareaSequence();
}

SubareaSequence SubareaList::KeepReachable(const Vec2& seed) && {
  return KeepReachableInPlace(seed) ? std::move(subareas) : SubareaSequence();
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
