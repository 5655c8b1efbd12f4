/*
 * Validates a scene before it is drawn and answers with the first problem as text, or an empty
 * string when there is none. The map and scale are tested first, then subareas, dropped pieces,
 * narrow edges, seed, legend and routes, with the rooms last. Small helpers check one item each
 * and put its name in front of the reason, so a caller can pass the text on as it is.
 */
#include "view/scene.h"

#include <cmath>
#include <set>
#include <string>

#include "view/scene_rooms.h"

namespace atlas {

namespace {

bool Finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A segment is held as a start and a direction, so both vectors need the test.
bool Finite(const WallSegment& s) { return Finite(s.start) && Finite(s.direction); }

std::string OutlineProblem(const std::vector<Vec2>& outline, const std::string& name) {
  // Fewer than three points enclose no area. The count comes first, so a short outline is reported
  // as such even when its coordinates are bad too.
  if (outline.size() < 3) return name + " has fewer than three vertices";
  for (std::size_t v = 0; v < outline.size(); ++v) {
    if (!Finite(outline[v])) return name + " vertex " + std::to_string(v) + " is not finite";
  }
  return std::string();
}

std::string SubareaProblem(const SceneSubarea& subarea) {
  const std::string name = "subarea " + std::to_string(subarea.id);
  std::string outline = OutlineProblem(subarea.outline, name);
  if (!outline.empty()) return outline;
  for (const SceneLink& link : subarea.links) {
    // The neighbour's id is not looked up among the subareas, since a link to an unlisted
    // neighbour is allowed and UniqueLinks keeps it.
    if (!Finite(link.border)) return name + " link to " + std::to_string(link.neighbour) + " has a border that is not finite";
  }
  return std::string();
}

// The number of points is not judged here: a route with fewer than two passes, and DrawRoutes
// skips it.
std::string RouteProblem(const SceneRoute& route, std::size_t index) {
  const std::string name = "route " + std::to_string(index);
  if (!Finite(route.start) || !Finite(route.goal)) return name + " has a start or goal that is not finite";
  for (const Vec2& p : route.points) {
    if (!Finite(p)) return name + " has a point that is not finite";
  }
  return std::string();
}

}  // namespace

std::string SceneProblem(const Scene& scene) {
  if (scene.map.empty()) return "the map image is empty";
  if (scene.map.type() != CV_8UC1) return "the map image is not 8-bit grey with one channel";
  // The finite test is needed beside the comparison, because NaN <= 0.0 is false and would let a
  // NaN scale through.
  if (!std::isfinite(scene.metresPerPixel) || scene.metresPerPixel <= 0.0) {
    return "the map scale must be a finite number of metres per pixel above 0";
  }
  std::set<int> ids;
  for (const SceneSubarea& subarea : scene.subareas) {
    // Ids must be unique because links refer to subareas by id, and the drawing builds each mark's
    // id from it. The insert reports false in `second` for an id already seen.
    if (!ids.insert(subarea.id).second) return "subarea id " + std::to_string(subarea.id) + " appears twice";
    std::string problem = SubareaProblem(subarea);
    if (!problem.empty()) return problem;
  }
  for (std::size_t i = 0; i < scene.droppedPieces.size(); ++i) {
    std::string problem = OutlineProblem(scene.droppedPieces[i], "dropped piece " + std::to_string(i));
    if (!problem.empty()) return problem;
  }
  for (std::size_t i = 0; i < scene.narrowEdges.size(); ++i) {
    if (!Finite(scene.narrowEdges[i].segment)) return "narrow edge " + std::to_string(i) + " is not finite";
  }
  // Tested even when seedKnown is false, so an unknown seed must still hold finite numbers.
  if (!Finite(scene.seed)) return "the seed is not finite";
  const SceneLegend& legend = scene.legend;
  if (!std::isfinite(legend.robotRadius) || !std::isfinite(legend.keptFreeArea) || !std::isfinite(legend.totalFreeArea)) {
    return "the legend's robot radius or free areas are not finite";
  }
  for (std::size_t i = 0; i < scene.routes.size(); ++i) {
    std::string problem = RouteProblem(scene.routes[i], i);
    if (!problem.empty()) return problem;
  }
  return detail::RoomsProblem(scene);
}

}  // namespace atlas
