/*
 * Turns the result of either floor search into a FloorWalk, so that callers handle both alike. A
 * failed search returns the default walk, whose reachable is false.
 */
#include "building/floor_walk.h"

#include "paths/shortest_path.h"

namespace atlas {
namespace {

// Adds up the straight pieces: (0, 0), (3, 0), (3, 4) gives 7. An empty path or a single point
// gives 0.
double PathLength(const std::vector<Vec2>& path) {
  double length = 0.0;
  for (std::size_t i = 1; i < path.size(); ++i) length += (path[i] - path[i - 1]).Length();
  return length;
}

}  // namespace

FloorWalk WalkOnFloor(const SubareaList& network, const Vec2& from, const Vec2& to) {
  FloorWalk walk;
  const int start = network.IndexAt(from.x, from.y);
  const int goal = network.IndexAt(to.x, to.y);
  if (start < 0 || goal < 0) return walk;
  if (start == goal) {
    const Subarea& here = network.Subareas()[start];
    const double speed = WalkingSpeed(here.Density());
    // Written as a negation so that NaN is refused along with 0, before the division below.
    if (!(speed > 0.0)) return walk;
    walk.reachable = true;
    walk.cost = (to - from).Length() / speed;
    walk.subareas = {here.Id()};
    walk.path = {from, to};
    walk.length = PathLength(walk.path);
    return walk;
  }
  const Route route = network.FindRoute(from, to);
  if (route.subareas.empty()) return walk;
  walk.reachable = true;
  walk.cost = route.cost;
  walk.path.push_back(from);
  const std::vector<Subarea>& subareas = network.Subareas();
  for (std::size_t i = 0; i < route.indexes.size(); ++i) {
    walk.subareas.push_back(route.subareas[i]);
    // Each border lies between a subarea and the next, so the last one adds no point: three
    // subareas give two midpoints and, with both ends, a path of four points.
    if (i + 1 < route.indexes.size())
      walk.path.push_back(subareas[route.indexes[i]].Border(route.subareas[i + 1]).Midpoint());
  }
  walk.path.push_back(to);
  walk.length = PathLength(walk.path);
  return walk;
}

FloorWalk ShortestWalkOnFloor(const NavigationMesh& mesh, const Vec2& from, const Vec2& to) {
  const ShortestPath path = PathSearch(mesh).Find(from, to);
  FloorWalk walk;
  if (path.status != PathStatus::Found) return walk;
  walk.reachable = true;
  walk.cost = path.time;
  walk.subareas = path.subareas;
  walk.path = path.points;
  // A walk names both its ends, as the route search's does, even where they are one point.
  if (walk.path.size() < 2) walk.path = {from, to};
  walk.length = path.length;
  return walk;
}

}  // namespace atlas
