// Route search records: the route found, one search node per subarea, and the search state
// with its open list.
//
// The search is best first over subarea indexes, keyed by cost plus half the estimate, and never
// revises a subarea once reached (SubareaList::FindRoute drives it). The open list is a binary
// heap ordered by key and then by insertion, so ties leave first come, first served.
#pragma once

#include <cstdint>
#include <vector>

namespace atlas {

// Start's subarea first, goal's last, each consecutive pair linked. An empty route has cost 0.
struct Route {
  std::vector<int> subareas;  // the ids
  std::vector<int> indexes;   // the positions of the same subareas in the list searched
  double cost = 0.0;
};

struct SearchNode {
  bool open = false;
  bool closed = false;
  double cost = 0.0;      // from the start point to this subarea
  double estimate = 0.0;  // remaining distance to the goal point
  int parent = -1;        // the index this subarea was reached from

  double Key() const { return cost + 0.5 * estimate; }
};

struct SearchState {
  int start = -1;
  int goal = -1;
  std::vector<SearchNode> nodes;

  SearchState(int count, int startIndex, int goalIndex);

  [[nodiscard]] bool OpenIsEmpty() const { return open.empty(); }
  // Takes the first index off the open list and closes it; the list must not be empty.
  int Pop();
  // Opens `index` and places it after every entry whose key is not greater than its own.
  void Insert(int index);
  // The open indexes in the order they would leave.
  [[nodiscard]] std::vector<int> OpenInOrder() const;

 private:
  struct OpenEntry {
    double key = 0.0;
    std::uint64_t order = 0;  // insertions so far when this one came
    int index = -1;
  };
  // True when `a` leaves after `b`: the heap's order, keys first, then insertion.
  static bool LeavesAfter(const OpenEntry& a, const OpenEntry& b) {
    return a.key != b.key ? a.key > b.key : a.order > b.order;
  }

  std::vector<OpenEntry> open;
  std::uint64_t inserted = 0;
};

// Walking speed in metres per second across a subarea of this density; 0 or less: impassable.
double WalkingSpeed(double density);

}  // namespace atlas
