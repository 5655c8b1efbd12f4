// The route search of SubareaList: best first over subarea indexes, never revising a subarea
// once it is open or closed, so the first parent and cost of a subarea stand. The neighbours of
// a subarea and the midpoints of its first links come from the link index, in ascending order
// of position, as a scan of the whole list would meet them.
#include <algorithm>
#include <cmath>

#include "network/subarea_list.h"

namespace atlas {

namespace {

double Distance(const Vec2& a, const Vec2& b) { return (a - b).Length(); }

double ManhattanDistance(const Vec2& a, const Vec2& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

// A subarea is crossed only at a positive speed. A NaN speed (no occupants on an outline of
// zero area, 0 / 0) counts as impassable too, rather than spreading NaN costs along the route.
bool CanCross(const Subarea& subarea, double& speed) {
  speed = WalkingSpeed(subarea.Density());
  return speed > 0.0;
}

}  // namespace

Route SubareaList::FindRoute(const Vec2& start, const Vec2& goal) const {
  const int s = IndexAt(start.x, start.y);
  const int g = IndexAt(goal.x, goal.y);
  if (s == g || s < 0) return Route();
  SearchState state = StartSearch(start, goal);
  while (!state.OpenIsEmpty()) {
    const int u = state.Pop();
    if (u == g) {
      SearchNode& node = state.nodes[u];
      // The border of u towards its parent's id: the parent is linked from u, or u was not
      // opened from it; a missing link reads as the all-zero border, whose midpoint is (0, 0).
      const IndexedLink* entry = linkIndex.OutLink(u, node.parent);
      node.cost += Distance(entry != nullptr ? entry->midpoint : Vec2(), goal);
      return MakeRoute(state);
    }
    Expand(state, u, goal);
  }
  return Route();
}

SearchState SubareaList::StartSearch(const Vec2& start, const Vec2& goal) const {
  const int count = static_cast<int>(subareas.size());
  const int s = IndexAt(start.x, start.y);
  SearchState state(count, s, IndexAt(goal.x, goal.y));
  if (s < 0) return state;
  double speed = 0.0;
  if (CanCross(subareas[s], speed)) {
    // The subareas that link to the start's, with the midpoints of their borders towards it.
    for (int k = linkIndex.inStart[s]; k < linkIndex.inStart[s + 1]; ++k) {
      const IndexedLink& link = linkIndex.in[k];
      if (link.position == s) continue;
      SearchNode& node = state.nodes[link.position];
      node.cost = Distance(start, link.midpoint) / speed;
      node.estimate = ManhattanDistance(start, goal);
      node.parent = s;
      state.Insert(link.position);
    }
  }
  state.nodes[s].closed = true;
  return state;
}

void SubareaList::Expand(SearchState& state, int from, const Vec2& goal) const {
  const SearchNode fromNode = state.nodes[from];
  double speed = 0.0;
  if (!CanCross(subareas[from], speed)) return;
  // BorderDistance towards the parent: 0 when `from` has no link to the parent's id.
  const IndexedLink* back = linkIndex.OutLink(from, fromNode.parent);
  for (int k = linkIndex.outStart[from]; k < linkIndex.outStart[from + 1]; ++k) {
    const IndexedLink& link = linkIndex.out[k];
    SearchNode& node = state.nodes[link.position];
    if (link.position == from || node.open || node.closed) continue;
    const double across = back != nullptr ? (link.midpoint - back->midpoint).Length() : 0.0;
    node.cost = across / speed + fromNode.cost;
    node.estimate = ManhattanDistance(link.midpoint, goal);
    node.parent = from;
    state.Insert(link.position);
  }
}

Route SubareaList::MakeRoute(const SearchState& state) const {
  Route route;
  std::vector<int> backwards;
  for (int c = state.goal; c != state.start; c = state.nodes[c].parent) {
    if (c < 0) return Route();
    backwards.push_back(c);
  }
  if (state.start < 0) return Route();
  backwards.push_back(state.start);
  route.indexes.assign(backwards.rbegin(), backwards.rend());
  route.subareas.reserve(route.indexes.size());
  for (int index : route.indexes) route.subareas.push_back(subareas[index].Id());
  route.cost = state.nodes[state.goal].cost;
  return route;
}

}  // namespace atlas
