/*
 * Keeps the open list sorted on insertion, so the best subarea is simply the front one; cost and
 * estimate must be set before Insert reads the key.
 */
#include "network/route_search.h"

#include <algorithm>

namespace atlas {

SearchState::SearchState(int count, int startIndex, int goalIndex)
    : start(startIndex), goal(goalIndex), nodes(static_cast<size_t>(std::max(count, 0))) {}

int SearchState::Pop() {
  const int index = openList.front();
  openList.erase(openList.begin());
  nodes[index].open = false;
  nodes[index].closed = true;
  return index;
}

void SearchState::Insert(int index) {
  nodes[index].open = true;
  const double key = nodes[index].Key();
  // With keys 2, 3, 5 a new 3 goes before the 5.
  auto after = std::find_if(openList.begin(), openList.end(), [&](int entry) { return nodes[entry].Key() > key; });
  openList.insert(after, index);
}

// Reaches zero near density 3.98 (1.356 / 0.341).
double WalkingSpeed(double density) { return 1.356 - 0.341 * density; }

}  // namespace atlas
