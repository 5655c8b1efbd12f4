/*
 * Reads a route argument and plans it on the navigation mesh. ParseRouteRequest serves the
 * command-line validator and fills the RouteRequest that PlanRoute takes, keeping each end's
 * spelling for messages. PlanRoute checks both ends before it searches, and reports an unusable
 * end or a missing path in fields of PlannedRoute.
 */
#include "tools/view_routes.h"

#include <sstream>

#include "paths/shortest_path.h"
#include "tools/network_arguments.h"

namespace atlas {

namespace {

// Six significant digits: the map's 12.000000000000002 m reads 12.
std::string Short(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// The borders count as inside: on a map 50 m wide, x = 50 passes and x = 50.1 does not.
bool InsideMap(const Vec2& p, const Scene& scene) {
  return p.x >= 0.0 && p.x <= scene.WidthMetres() && p.y >= 0.0 && p.y <= scene.HeightMetres();
}

// Why the point cannot be a route's end, or an empty text when it can.
std::string EndProblem(const std::string& which, const std::string& text, const Vec2& p, const SubareaList& network,
                       const Scene& scene) {
  if (!InsideMap(p, scene))
    return "the " + which + " " + text + " lies outside the map (x 0 to " + Short(scene.WidthMetres()) + ", y 0 to " +
           Short(scene.HeightMetres()) + " m)";
  if (network.IndexAt(p.x, p.y) < 0) return "the " + which + " " + text + " lies in no subarea of the network";
  return std::string();
}

}  // namespace

bool ParseRouteRequest(const std::string& text, RouteRequest& request) {
  // Splits at the first colon, so "10,10:50,8" gives "10,10" and "50,8"; a further colon would
  // stay in the goal's text.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  // The texts are stored before the points are parsed, so `request` is changed even when the
  // result is false.
  request.startText = text.substr(0, colon);
  request.goalText = text.substr(colon + 1);
  return ParsePoint(request.startText, request.start) && ParsePoint(request.goalText, request.goal);
}

const CLI::Validator kRouteArgument(
    [](std::string& text) -> std::string {
      RouteRequest request;
      if (!ParseRouteRequest(text, request))
        return "\"" + text + "\" is not a route X1,Y1:X2,Y2 of two points of finite numbers";
      // An empty text tells CLI11 that the argument is accepted.
      return std::string();
    },
    "X1,Y1:X2,Y2");

PlannedRoute PlanRoute(const RouteRequest& request, const NavigationMesh& mesh, const Scene& scene) {
  PlannedRoute planned;
  const SubareaList& network = mesh.Network();
  planned.problem = EndProblem("start", request.startText, request.start, network, scene);
  // The goal is looked at only when the start is usable, so one problem is reported at a time.
  if (planned.problem.empty()) planned.problem = EndProblem("goal", request.goalText, request.goal, network, scene);
  if (!planned.problem.empty()) return planned;
  const ShortestPath path = PathSearch(mesh).Find(request.start, request.goal);
  // Set before the status is tested: a route without a path still carries its two ends, with no
  // points or subareas.
  planned.route.start = request.start;
  planned.route.goal = request.goal;
  if (path.status != PathStatus::Found) {
    planned.noPath = PathStatusText(path.status);
    return planned;
  }
  planned.route.subareaIds = path.subareas;
  planned.route.points = path.points;
  return planned;
}

}  // namespace atlas
