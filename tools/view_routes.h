// The routes that `atlas view --route X1,Y1:X2,Y2` draws: the shortest path a robot of the
// view's radius can follow (PathSearch over the network's navigation mesh), its waypoints in
// the y-up map frame in metres, and the subareas it runs through.
//
// A point outside the map or in no subarea makes the request unusable (`problem`, naming the
// point). Start and goal in one subarea give the straight line between them. When there is no
// path (the goal cannot be reached, or an end lies closer to a wall than the radius) the route
// has no points, which the pictures draw as nothing, and `noPath` says why.
//
//   RouteRequest request;
//   ParseRouteRequest("10,10:50,8", request);
//   const NavigationMesh mesh = NavigationMesh::Of(network, scene.legend.robotRadius);
//   const PlannedRoute planned = PlanRoute(request, mesh, scene);
//   if (planned.problem.empty()) scene.routes.push_back(planned.route);
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "geometry/vec2.h"
#include "network/subarea_list.h"
#include "paths/navigation_mesh.h"
#include "view/scene.h"

namespace atlas {

struct RouteRequest {
  std::string startText;  // as given, for messages
  std::string goalText;
  Vec2 start;
  Vec2 goal;
};

// Reads "X1,Y1:X2,Y2", each point as ParsePoint reads it.
bool ParseRouteRequest(const std::string& text, RouteRequest& request);

// Accepts "X1,Y1:X2,Y2" as ParseRouteRequest does.
extern const CLI::Validator kRouteArgument;

struct PlannedRoute {
  SceneRoute route;
  std::string problem;  // empty when the request can be drawn
  std::string noPath;   // empty when the route has a path
};

// The path of `request` over `mesh`, whose network's subareas are those of `scene`.
PlannedRoute PlanRoute(const RouteRequest& request, const NavigationMesh& mesh, const Scene& scene);

}  // namespace atlas
