// BuildingRouter: routes across the floors of a BuildingNetwork, from a point on one floor to a
// point on another (or the same), walking on floors and taking connectors.
//
// The router is the query object of a joined building: it is built once from the network,
// working out the walk between every two connector ends of a floor, and then answers each
// route with the walks from the start to the ends of its floor and from the ends of the goal's
// floor to the goal, and a cheapest-first search over the ends, the connectors' crossing
// seconds in the cost. A route lists per floor it passes the walk there (subareas and path),
// and the connectors taken between. Equal costs are broken by the order of the ends, so the
// same building gives the same route. The router refers to the network, which must outlive it.
// With FloorSearch::Shortest every walk on a floor is the shortest path a robot of the
// building's radius can follow there (each floor's navigation mesh, made once by the router),
// so the legs carry its waypoints and its walking seconds; the connectors cost the same.
//
//   const BuildingRouter router(building);
//   const BuildingRoute route = router.Route({0, {3, 4}}, {2, {30, 12}});
//   if (route.failure == RouteFailure::None) ... route.legs, route.connectors, route.cost
#pragma once

#include <vector>

#include "building/building_network.h"
#include "building/floor_walk.h"

namespace atlas {

struct FloorPoint {
  int floor = -1;
  Vec2 point;
};

// The part of a route on one floor.
struct FloorLeg {
  int floor = -1;
  FloorWalk walk;
};

// A connector taken between two legs.
struct ConnectorStep {
  int connector = -1;
  int from = -1;  // end indexes of the connector
  int to = -1;
  double seconds = 0.0;
};

enum class RouteFailure {
  None,
  StartFloorUnavailable,
  GoalFloorUnavailable,
  StartOutside,  // the start lies in no subarea of its floor
  GoalOutside,
  Unreachable,
};

// One line saying why there is no route, for a failure other than None.
const char* RouteFailureText(RouteFailure failure);

struct BuildingRoute {
  RouteFailure failure = RouteFailure::Unreachable;
  std::vector<FloorLeg> legs;  // one more than connectors, when found
  std::vector<ConnectorStep> connectors;
  double cost = 0.0;  // seconds: the legs' walks and the crossings
};

// How a floor is walked: by its route search through the borders' midpoints, or by the
// shortest path a robot of the building's radius can follow.
enum class FloorSearch { Route, Shortest };

class BuildingRouter {
 public:
  explicit BuildingRouter(const BuildingNetwork& building, FloorSearch search = FloorSearch::Route);

  [[nodiscard]] BuildingRoute Route(const FloorPoint& start, const FloorPoint& goal) const;

  const BuildingNetwork& Building() const { return building; }

 private:
  // A connector end on an available floor, a node of the search.
  struct Portal {
    int connector = -1;
    int end = -1;
    int floor = -1;
    Vec2 position;
  };
  // A step of the search out of a node: a walk on the floor or a crossing.
  struct Step {
    int to = -1;
    double cost = 0.0;
    int walk = -1;      // index into walks, or -1
    int crossing = -1;  // index into the building's crossings, or -1
  };

  RouteFailure EndProblem(const FloorPoint& point, bool isStart) const;
  FloorWalk Walk(int floor, const Vec2& from, const Vec2& to) const;
  void AddCrossings();
  void AddFloorWalks();

  const BuildingNetwork& building;
  FloorSearch search;
  std::vector<NavigationMesh> meshes;  // per floor with FloorSearch::Shortest (empty for an unavailable one)
  std::vector<Portal> portals;
  std::vector<std::vector<Step>> steps;  // per portal
  std::vector<FloorWalk> walks;          // between the portals of a floor
  std::vector<std::vector<int>> portalsOnFloor;
};

}  // namespace atlas
