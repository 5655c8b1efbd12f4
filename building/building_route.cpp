/*
 * Finds routes over several floors with a cheapest-first (Dijkstra) search on a graph whose nodes
 * are connector ends. The constructor does the part that depends only on the building: it numbers
 * the usable ends as portals, then links them with steps, which are either crossings or floor
 * walks searched in advance. Route adds two temporary nodes for the start and the goal, runs the
 * search, then follows the recorded arrivals back and joins consecutive walks on a floor into one
 * leg. Route changes no member; its working state is in locals.
 */
#include "building/building_route.h"

#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace atlas {
namespace {

// Infinity is greater than every finite cost, so the first arrival at a node is accepted without a
// special case.
constexpr double kUnreached = std::numeric_limits<double>::infinity();

// How the search reached a node: from which node, over which walk or crossing.
struct Arrival {
  int from = -1;
  // Null for a crossing. Otherwise it points into the router's walks or at a local of Route, so an
  // Arrival must not outlive that call.
  const FloorWalk* walk = nullptr;
  int crossing = -1;
};

// Appends `walk` on `floor` to the route, continuing the last leg when it is on the same floor
// and was not left by a connector since.
void AppendWalk(BuildingRoute& route, int floor, const FloorWalk& walk, bool continuesLeg) {
  if (!continuesLeg) {
    route.legs.push_back({floor, walk});
    return;
  }
  // Needs an existing leg: Route passes true only when a walk was appended since the last
  // connector.
  FloorWalk& last = route.legs.back().walk;
  last.cost += walk.cost;
  last.length += walk.length;
  // The subarea at the joint is listed once: {4, 7} followed by {7, 9} gives {4, 7, 9}.
  const bool sameSubarea =
      !last.subareas.empty() && !walk.subareas.empty() && last.subareas.back() == walk.subareas.front();
  last.subareas.insert(last.subareas.end(), walk.subareas.begin() + (sameSubarea ? 1 : 0), walk.subareas.end());
  // Both paths hold the joint, so the earlier copy goes: (s, a) and (a, b) become (s, a, b).
  if (!last.path.empty()) last.path.pop_back();
  last.path.insert(last.path.end(), walk.path.begin(), walk.path.end());
}

// A leg of no length where a route changes from one connector to the next at one end.
FloorWalk StandingWalk(const ConnectorEnd& end) {
  FloorWalk walk;
  walk.reachable = true;
  walk.subareas = {end.subareaId};
  // The position stands for both start and goal of the path; cost and length stay 0, so the leg
  // adds nothing to the route's total.
  walk.path = {end.position, end.position};
  return walk;
}

}  // namespace

const char* RouteFailureText(RouteFailure failure) {
  switch (failure) {
    case RouteFailure::None:
      return "a route was found";
    case RouteFailure::StartFloorUnavailable:
      return "the start's floor is not available";
    case RouteFailure::GoalFloorUnavailable:
      return "the goal's floor is not available";
    case RouteFailure::StartOutside:
      return "the start lies in no subarea of its floor";
    case RouteFailure::GoalOutside:
      return "the goal lies in no subarea of its floor";
    case RouteFailure::Unreachable:
      return "the goal cannot be reached from the start";
  }
  // Reached only by a value that is none of the enumerators.
  return "the goal cannot be reached from the start";
}

BuildingRouter::BuildingRouter(const BuildingNetwork& network, FloorSearch floorSearch)
    : building(network), search(floorSearch) {
  if (search == FloorSearch::Shortest) {
    // An unavailable floor still gets an entry, so that meshes can be indexed by floor number.
    for (const FloorNetwork& floor : building.floors)
      meshes.push_back(floor.available ? NavigationMesh::Of(floor.network, building.plan.radius) : NavigationMesh());
  }
  portalsOnFloor.resize(building.floors.size());
  for (int c = 0; c < static_cast<int>(building.ends.size()); ++c) {
    for (int e = 0; e < static_cast<int>(building.ends[c].size()); ++e) {
      const ConnectorEnd& end = building.ends[c][e];
      if (end.subareaIndex < 0) continue;
      portalsOnFloor[end.floor].push_back(static_cast<int>(portals.size()));
      portals.push_back({c, e, end.floor, end.position});
    }
  }
  // Has to come after the portals are numbered and before the two calls below, which index steps
  // by portal.
  steps.resize(portals.size());
  AddCrossings();
  AddFloorWalks();
}

void BuildingRouter::AddCrossings() {
  // Portals were numbered connector by connector, end by end.
  std::vector<int> firstPortal(building.ends.size(), -1);
  // Counting down leaves the lowest index of each connector: with portals 0 and 1 on connector 0
  // and 2 to 4 on connector 1, the entries end as 0 and 2.
  for (int p = static_cast<int>(portals.size()) - 1; p >= 0; --p) firstPortal[portals[p].connector] = p;
  auto portalOf = [&](int connector, int end) {
    for (int p = firstPortal[connector]; p < static_cast<int>(portals.size()) && portals[p].connector == connector; ++p)
      if (portals[p].end == end) return p;
    return -1;
  };
  for (int k = 0; k < static_cast<int>(building.crossings.size()); ++k) {
    const Crossing& crossing = building.crossings[k];
    const int from = portalOf(crossing.connector, crossing.from);
    const int to = portalOf(crossing.connector, crossing.to);
    // The step leads one way only; the way back exists only if the network lists it as another
    // crossing.
    if (from >= 0 && to >= 0) steps[from].push_back({to, crossing.seconds, -1, k});
  }
}

void BuildingRouter::AddFloorWalks() {
  // Reserved whole first: the steps refer to the walks by index.
  std::size_t count = 0;
  for (const std::vector<int>& onFloor : portalsOnFloor) count += onFloor.size() * onFloor.size();
  walks.reserve(count);
  for (std::size_t floor = 0; floor < portalsOnFloor.size(); ++floor) {
    for (int a : portalsOnFloor[floor]) {
      for (int b : portalsOnFloor[floor]) {
        if (a == b) continue;
        // Both orders of a pair are searched, as a path runs from its first point to its second.
        // Three ends on a floor reserve 9 places and fill at most 6.
        FloorWalk walk = Walk(static_cast<int>(floor), portals[a].position, portals[b].position);
        if (!walk.reachable) continue;
        // The current size is the index the walk gets on the next line, so the step is added
        // first.
        steps[a].push_back({b, walk.cost, static_cast<int>(walks.size()), -1});
        walks.push_back(std::move(walk));
      }
    }
  }
}

FloorWalk BuildingRouter::Walk(int floor, const Vec2& from, const Vec2& to) const {
  if (search == FloorSearch::Shortest) return ShortestWalkOnFloor(meshes[floor], from, to);
  return WalkOnFloor(building.floors[floor].network, from, to);
}

RouteFailure BuildingRouter::EndProblem(const FloorPoint& point, bool isStart) const {
  const bool known = point.floor >= 0 && point.floor < static_cast<int>(building.floors.size());
  // The range test comes first and guards the index; a default FloorPoint, with floor -1, is
  // reported as unavailable.
  if (!known || !building.floors[point.floor].available)
    return isStart ? RouteFailure::StartFloorUnavailable : RouteFailure::GoalFloorUnavailable;
  // Tests only that some subarea holds the point. With FloorSearch::Shortest, a point too near a
  // wall for the radius passes here and the route ends as Unreachable.
  if (building.floors[point.floor].network.IndexAt(point.point.x, point.point.y) < 0)
    return isStart ? RouteFailure::StartOutside : RouteFailure::GoalOutside;
  return RouteFailure::None;
}

BuildingRoute BuildingRouter::Route(const FloorPoint& start, const FloorPoint& goal) const {
  BuildingRoute route;
  route.failure = EndProblem(start, true);
  if (route.failure == RouteFailure::None) route.failure = EndProblem(goal, false);
  if (route.failure != RouteFailure::None) return route;
  // Stands until the legs are complete, so giving up after the search needs no further assignment.
  route.failure = RouteFailure::Unreachable;

  const int count = static_cast<int>(portals.size());
  // The two extra nodes follow the portals: with 5 portals the start is 5 and the goal 6.
  const int startNode = count;
  const int goalNode = count + 1;
  std::vector<double> cost(count + 2, kUnreached);
  std::vector<Arrival> arrival(count + 2);
  std::vector<bool> settled(count + 2, false);
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  auto reach = [&](int node, double value, const Arrival& how) {
    // Strictly less: on equal costs the earlier arrival stays.
    if (value < cost[node]) {
      cost[node] = value;
      arrival[node] = how;
      open.push({value, node});
    }
  };

  // The walks that depend on the two points are searched for this route alone.
  std::vector<FloorWalk> startWalks(portalsOnFloor[start.floor].size());
  std::vector<FloorWalk> goalWalks(portalsOnFloor[goal.floor].size());
  FloorWalk direct;
  cost[startNode] = 0.0;
  for (std::size_t i = 0; i < startWalks.size(); ++i) {
    const int p = portalsOnFloor[start.floor][i];
    startWalks[i] = Walk(start.floor, start.point, portals[p].position);
    if (startWalks[i].reachable) reach(p, startWalks[i].cost, {startNode, &startWalks[i], -1});
  }
  if (start.floor == goal.floor) {
    direct = Walk(start.floor, start.point, goal.point);
    if (direct.reachable) reach(goalNode, direct.cost, {startNode, &direct, -1});
  }
  for (std::size_t i = 0; i < goalWalks.size(); ++i)
    goalWalks[i] = Walk(goal.floor, portals[portalsOnFloor[goal.floor][i]].position, goal.point);

  while (!open.empty()) {
    const int node = open.top().second;
    open.pop();
    // A node reached again more cheaply is queued twice; the dearer entry surfaces later and is
    // dropped here.
    if (settled[node]) continue;
    settled[node] = true;
    // Must precede the loop below: steps has entries for portals only, none for the goal.
    if (node == goalNode) break;
    for (const Step& step : steps[node])
      reach(step.to, cost[node] + step.cost, {node, step.walk >= 0 ? &walks[step.walk] : nullptr, step.crossing});
    if (portals[node].floor != goal.floor) continue;
    for (std::size_t i = 0; i < goalWalks.size(); ++i) {
      if (portalsOnFloor[goal.floor][i] == node && goalWalks[i].reachable)
        reach(goalNode, cost[node] + goalWalks[i].cost, {node, &goalWalks[i], -1});
    }
  }
  if (!settled[goalNode]) return route;

  std::vector<int> chain;
  for (int node = goalNode; node != startNode; node = arrival[node].from) chain.push_back(node);
  bool legOpen = false;  // the last leg may still grow: no connector was taken since it began
  int floor = start.floor;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Arrival& how = arrival[*it];
    if (how.walk != nullptr) {
      AppendWalk(route, floor, *how.walk, legOpen);
      legOpen = true;
      continue;
    }
    const Crossing& crossing = building.crossings[how.crossing];
    const std::vector<ConnectorEnd>& ends = building.ends[crossing.connector];
    // Two connectors taken in a row have no walk between them; the standing leg keeps legs one
    // longer than connectors.
    if (!legOpen) route.legs.push_back({floor, StandingWalk(ends[crossing.from])});
    route.connectors.push_back({crossing.connector, crossing.from, crossing.to, crossing.seconds});
    floor = ends[crossing.to].floor;
    legOpen = false;
  }
  route.failure = RouteFailure::None;
  // Already the sum of all parts: a walk of 12 s, a crossing of 20 s and a walk of 8 s give 40.
  route.cost = cost[goalNode];
  return route;
}

}  // namespace atlas
