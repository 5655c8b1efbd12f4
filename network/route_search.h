// Route search records: the route found, one search node per subarea, and the search state
// with its open list.
//
// The search is best first over subarea indexes, keyed by cost plus half the estimate, and never
// revises a subarea once reached (SubareaList::FindRoute drives it). The open list keeps equal
// keys in insertion order, so ties leave first come, first served.
#pragma once

#include <vector>

#include "network/subarea.h"

namespace atlas {

// Start's subarea first, goal's last, each consecutive pair linked. An empty route has cost 0.
struct Route {
  SubareaSequence subareas;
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
  // Subarea indexes in ascending key order.
  std::vector<int> openList;

  SearchState(int count, int startIndex, int goalIndex);

  // Takes the first index off the open list and closes it; the list must not be empty.
  int Pop();
  // Opens `index` and places it after every entry whose key is not greater than its own.
  void Insert(int index);
};

// Walking speed in metres per second across a subarea of this density; 0 or less: impassable.
double WalkingSpeed(double density);

}  // namespace atlas
