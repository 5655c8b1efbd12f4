/*
 * Builds a route's polyline by looking up each subarea by id and adding the midpoint of the first
 * border to the next one. Ids 3, 7, 9 give four points: start, two midpoints, goal.
 */
#include "view/scene_route.h"

#include <map>

namespace atlas {

namespace {

// The first link of `from` to `to`; null when there is none.
const SceneLink* FirstLink(const SceneSubarea& from, int to) {
  for (const SceneLink& link : from.links) {
    if (link.neighbour == to) return &link;
  }
  return nullptr;
}

}  // namespace

SceneRoute RouteThroughBorders(const std::vector<SceneSubarea>& subareas, const std::vector<int>& ids,
                               const Vec2& start, const Vec2& goal) {
  SceneRoute route;
  route.start = start;
  route.goal = goal;
  route.subareaIds = ids;
  if (ids.empty()) return route;
  std::map<int, const SceneSubarea*> byId;
  for (const SceneSubarea& subarea : subareas) byId.emplace(subarea.id, &subarea);
  std::vector<Vec2> points{start};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto found = byId.find(ids[i]);
    // Points are collected in a local list and handed over only at the end, so a failed lookup
    // returns a route with no points rather than half a line.
    if (found == byId.end()) return route;
    if (i + 1 == ids.size()) break;
    const SceneLink* link = FirstLink(*found->second, ids[i + 1]);
    if (link == nullptr) return route;
    points.push_back(link->border.Midpoint());
  }
  points.push_back(goal);
  route.points = points;
  return route;
}

}  // namespace atlas
