// PathSearch: the shortest path a robot can follow between two points of a navigation mesh.
//
// First an A* search over the portals, costed in walking seconds (the distance between the
// points where the search crosses the portals, divided by the walking speed of the subarea in
// between), with the straight-line distance to the goal at the fastest speed as its estimate:
// never more than the true remaining cost, and consistent, since no step costs less than its
// straight line at the fastest speed; raised, where they know more, by the landmarks' bounds
// (portal_landmarks.h), consistent too. Each portal is crossed where the way from the point it
// is reached from towards the goal is shortest within the portal's clear part, so that the
// costs follow the path a robot would take, not the portals' middles. Then the funnel pulls the shortest polyline
// through that chain, crossing each portal where the robot keeps its radius from the walls. An empty building gives the
// geometrically shortest corridor.
//
// A PathSearch holds the search's scratch for its mesh, sized once, so that a query allocates
// only its answer; use one per thread.
//
//   PathSearch search(mesh);
//   const ShortestPath path = search.Find(start, goal);
//   if (path.status == PathStatus::Found) Follow(path.points);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/vec2.h"
#include "paths/navigation_mesh.h"

namespace atlas {

enum class PathStatus {
  Found,
  StartOutside,     // the start lies in no subarea
  GoalOutside,      // the goal lies in no subarea
  StartTooClose,    // the start lies closer than the radius to a wall
  GoalTooClose,     // the goal lies closer than the radius to a wall
  StartImpassable,  // the start's subarea is too crowded to walk
  NoPath,           // the goal cannot be reached from the start
  ChainBroken,      // a chain to follow crosses a border the robot cannot pass, or none at all
};

// One line, naming what went wrong (empty for Found).
[[nodiscard]] std::string PathStatusText(PathStatus status);

struct ShortestPath {
  PathStatus status = PathStatus::NoPath;
  std::vector<int> subareas;  // ids, the start's first: the chain the path runs through
  std::vector<Vec2> points;   // from the start to the goal
  double length = 0.0;        // metres
  double time = 0.0;          // walking seconds at each subarea's speed
};

class PathSearch {
 public:
  explicit PathSearch(const NavigationMesh& navigationMesh);

  [[nodiscard]] ShortestPath Find(const Vec2& start, const Vec2& goal);
  // The shortest path through a given chain of subareas (positions in the mesh's network, the
  // start's first and the goal's last), such as the route search's: the same checks of the
  // ends, then the funnel through the portals between consecutive subareas.
  [[nodiscard]] ShortestPath Follow(const std::vector<int>& chain, const Vec2& start, const Vec2& goal) const;

 private:
  struct Open {
    double key = 0.0;
    int node = -1;
  };
  // What the search knows of one portal (or of the goal, the last node), in one place.
  struct Node {
    double cost = 0.0;
    Vec2 crossing;             // where the portal was crossed
    int parent = -1;           // the portal crossed before, -1 for the start
    int into = -1;             // the subarea the portal was crossed into
    std::uint32_t seen = 0;    // the round in which the node was last given a cost
    std::uint32_t closed = 0;  // the round in which it left the open list
  };

  // The A* search; the portals crossed from the start on, or false when the goal is not reached.
  bool SearchPortals(int startSubarea, int goalSubarea, const Vec2& start, const Vec2& goal, std::vector<int>& crossed);
  // Gives `node` the cost `cost` through `parent` unless it has a lower one; `straight` is the
  // straight-line estimate from `at` to the goal.
  void Relax(int node, int into, const Vec2& at, double cost, double straight, int parent);
  ShortestPath PathThrough(int startSubarea, const std::vector<int>& crossed, const Vec2& start,
                           const Vec2& goal) const;
  // Why no path can run from `start` (in subarea s) to `goal` (in g), or Found.
  PathStatus EndsProblem(int s, int g, const Vec2& start, const Vec2& goal) const;

  const NavigationMesh* mesh;
  std::vector<Node> nodes;
  std::vector<Open> open;
  std::vector<double> toGoal;  // the landmarks' bounds to this search's goal
  std::vector<int> goalPortals;
  std::vector<double> goalGaps;
  std::uint32_t round = 0;
};

}  // namespace atlas
