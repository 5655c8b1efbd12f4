/*
 * Finds a route between two points by a best-first search over positions in the list, while links
 * name their neighbours by id. The start's neighbours seed the open list, and the entry with the
 * lowest key is closed and expanded in turn. The search ends when the goal is taken out of the
 * list, not when it is first seen, and the parents then lead back to the start.
 */
#include "tests/network/route_search_reference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "network/route_search.h"

namespace atlas::reference {

namespace {

struct Node {
  bool open = false;
  bool closed = false;
  double cost = 0.0;
  double estimate = 0.0;
  int parent = -1;
  // The estimate counts half: cost 4 and estimate 6 give 7.
  double Key() const { return cost + 0.5 * estimate; }
};

int IndexAt(const SubareaSequence& subareas, const Vec2& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return -1;
  for (std::size_t i = 0; i < subareas.size(); ++i) {
    const Subarea& s = subareas[i];
    if (std::fabs(p.x - s.centre.x) > 1e100 || std::fabs(p.y - s.centre.y) > 1e100) continue;
    if (s.Contains(p.x, p.y)) return static_cast<int>(i);
  }
  return -1;
}

double Manhattan(const Vec2& a, const Vec2& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

// Cost and estimate must be set before the call. Equal keys leave in the order they came: a new 5
// among 2, 5, 8 lands just before the 8.
void Insert(std::vector<Node>& nodes, std::vector<int>& open, int index) {
  nodes[index].open = true;
  const double key = nodes[index].Key();
  auto after = std::find_if(open.begin(), open.end(), [&](int e) { return nodes[e].Key() > key; });
  open.insert(after, index);
}

}  // namespace

ReferenceRoute FindRoute(const SubareaSequence& subareas, const Vec2& start, const Vec2& goal) {
  const int count = static_cast<int>(subareas.size());
  const int s = IndexAt(subareas, start);
  const int g = IndexAt(subareas, goal);
  // A goal outside all subareas (g is -1) passes here; the open list then runs dry and the route
  // comes back empty.
  if (s == g || s < 0) return ReferenceRoute();
  std::vector<Node> nodes(count);
  std::vector<int> open;
  const Subarea& from = subareas[s];
  for (int w = 0; w < count; ++w) {
    const double speed = WalkingSpeed(from.Density());
    // The link is asked of the neighbour here but of the current subarea in the main loop, which
    // matters for one-way links.
    if (w == s || !subareas[w].IsLinkedTo(from.Id()) || !(speed > 0.0)) continue;
    nodes[w].cost = (start - subareas[w].Border(from.Id()).Midpoint()).Length() / speed;
    nodes[w].estimate = Manhattan(start, goal);
    nodes[w].parent = s;
    Insert(nodes, open, w);
  }
  nodes[s].closed = true;
  while (!open.empty()) {
    const int u = open.front();
    open.erase(open.begin());
    nodes[u].open = false;
    nodes[u].closed = true;
    const Subarea& here = subareas[u];
    if (u == g) {
      nodes[u].cost += (here.Border(subareas[nodes[u].parent].Id()).Midpoint() - goal).Length();
      ReferenceRoute route;
      for (int c = g; c != s; c = nodes[c].parent) route.ids.insert(route.ids.begin(), subareas[c].Id());
      route.ids.insert(route.ids.begin(), subareas[s].Id());
      route.cost = nodes[g].cost;
      return route;
    }
    const int parentId = subareas[nodes[u].parent].Id();
    for (int w = 0; w < count; ++w) {
      // An open subarea keeps its first cost and parent, even if a cheaper way turns up.
      if (w == u || nodes[w].open || nodes[w].closed || !here.IsLinkedTo(subareas[w].Id())) continue;
      const double speed = WalkingSpeed(here.Density());
      if (!(speed > 0.0)) continue;
      nodes[w].cost = here.BorderDistance(subareas[w].Id(), parentId) / speed + nodes[u].cost;
      nodes[w].estimate = Manhattan(here.Border(subareas[w].Id()).Midpoint(), goal);
      nodes[w].parent = u;
      Insert(nodes, open, w);
    }
  }
  return ReferenceRoute();
}

}  // namespace atlas::reference
