/*
 * Runs the open list as a heap while keeping each node's open and closed flags in step with it,
 * and gives the speed for a density.
 */
#include "network/route_search.h"

#include <algorithm>
#include <cstddef>

namespace atlas {

SearchState::SearchState(int count, int startIndex, int goalIndex)
    : start(startIndex), goal(goalIndex), nodes(static_cast<size_t>(std::max(count, 0))) {}

int SearchState::Pop() {
  // Moves the first entry to leave to the back, so it has to come before the back is read and
  // removed.
  std::pop_heap(open.begin(), open.end(), LeavesAfter);
  const int index = open.back().index;
  open.pop_back();
  nodes[index].open = false;
  nodes[index].closed = true;
  return index;
}

void SearchState::Insert(int index) {
  nodes[index].open = true;
  // The key is copied here, so the node's cost and estimate must be set beforehand; changing them
  // later does not move the entry.
  open.push_back(OpenEntry{nodes[index].Key(), inserted++, index});
  std::push_heap(open.begin(), open.end(), LeavesAfter);
}

std::vector<int> SearchState::OpenInOrder() const {
  std::vector<OpenEntry> entries = open;
  std::sort(entries.begin(), entries.end(), [](const OpenEntry& a, const OpenEntry& b) { return LeavesAfter(b, a); });
  std::vector<int> indexes;
  indexes.reserve(entries.size());
  for (const OpenEntry& entry : entries) indexes.push_back(entry.index);
  return indexes;
}

// Falls linearly: density 2 gives 0.674, and from about 3.98 upwards the result is negative.
double WalkingSpeed(double density) { return 1.356 - 0.341 * density; }

}  // namespace atlas
