// The route search of SubareaList: best first over subarea indexes, never revising a subarea
// once it is open or closed, so the first parent and cost of a subarea stand.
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
  while (!state.openList.empty()) {
    const int u = state.Pop();
    if (u == g) {
      SearchNode& node = state.nodes[u];
      const Vec2 entry = subareas[u].Border(subareas[node.parent].Id()).Midpoint();
      node.cost += Distance(entry, goal);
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
  const Subarea& from = subareas[s];
  double speed = 0.0;
  for (int w = 0; w < count; ++w) {
    if (w == s || !subareas[w].IsLinkedTo(from.Id()) || !CanCross(from, speed)) continue;
    SearchNode& node = state.nodes[w];
    node.cost = Distance(start, subareas[w].Border(from.Id()).Midpoint()) / speed;
    node.estimate = ManhattanDistance(start, goal);
    node.parent = s;
    state.Insert(w);
  }
  state.nodes[s].closed = true;
  return state;
}

void SubareaList::Expand(SearchState& state, int from, const Vec2& goal) const {
  const Subarea& here = subareas[from];
  const SearchNode fromNode = state.nodes[from];
  const int parentId = subareas[fromNode.parent].Id();
  double speed = 0.0;
  for (int w = 0; w < static_cast<int>(subareas.size()); ++w) {
    SearchNode& node = state.nodes[w];
    if (w == from || node.open || node.closed || !here.IsLinkedTo(subareas[w].Id())) continue;
    if (!CanCross(here, speed)) continue;
    node.cost = here.BorderDistance(subareas[w].Id(), parentId) / speed + fromNode.cost;
    node.estimate = ManhattanDistance(here.Border(subareas[w].Id()).Midpoint(), goal);
    node.parent = from;
    state.Insert(w);
  }
}

Route SubareaList::MakeRoute(const SearchState& state) const {
  Route route;
  SubareaSequence backwards;
  for (int c = state.goal; c != state.start; c = state.nodes[c].parent) {
    if (c < 0) return Route();
    backwards.push_back(subareas[c]);
  }
  if (state.start < 0) return Route();
  backwards.push_back(subareas[state.start]);
  route.subareas.assign(backwards.rbegin(), backwards.rend());
  route.cost = state.nodes[state.goal].cost;
  return route;
}

}  // namespace atlas
