/*
 * Answers point and ray queries by combining the network's subarea locator with the mesh's wall
 * index. Containment is decided first where it matters: a point inside is its own nearest point,
 * and a ray starting outside goes nowhere.
 */
#include "paths/navigation_queries.h"

#include <cmath>
#include <limits>

namespace atlas {

int SubareaContaining(const NavigationMesh& mesh, const Vec2& p) {
  return mesh.Network().Locator().IndexAt(mesh.Network().Subareas(), p);
}

NetworkPoint NearestNetworkPoint(const NavigationMesh& mesh, const Vec2& p) {
  NetworkPoint nearest;
  const int inside = SubareaContaining(mesh, p);
  if (inside >= 0) return NetworkPoint{inside, p, 0.0};
  const WallPoint wall = mesh.Walls().Nearest(p);
  if (wall.wall < 0) return nearest;
  nearest.point = wall.point;
  nearest.distance = wall.distance;
  nearest.subarea = SubareaContaining(mesh, wall.point);
  // The offset divided by its length is a unit vector, so the step is 1e-9 at any distance; the
  // 1e-300 floor prevents division by zero.
  if (nearest.subarea < 0) {
    // Rounding put the wall point a hair outside: the subarea a step inwards holds it.
    const Vec2 inwards = wall.point + (wall.point - p) * (1e-9 / std::max(wall.distance, 1e-300));
    nearest.subarea = SubareaContaining(mesh, inwards);
  }
  return nearest;
}

double DistanceToWall(const NavigationMesh& mesh, const Vec2& p) {
  const WallPoint wall = mesh.Walls().Nearest(p);
  return wall.wall < 0 ? std::numeric_limits<double>::infinity() : wall.distance;
}

RayResult Raycast(const NavigationMesh& mesh, const Vec2& origin, const Vec2& direction, double length) {
  RayResult ray;
  ray.end = origin;
  const double norm = direction.Length();
  // The negated comparisons also turn away NaN, which fails every ordering test.
  if (!(norm > 0.0) || !std::isfinite(norm) || !(length >= 0.0) || SubareaContaining(mesh, origin) < 0) return ray;
  ray.inside = true;
  const Vec2 unit = direction / norm;
  // An infinite reach must become finite: multiplied by a zero component of the unit direction,
  // infinity would give NaN.
  const double reach = std::isfinite(length) ? length : std::numeric_limits<double>::max();
  const WallHit hit = mesh.Walls().Raycast(origin, unit, reach);
  ray.hitWall = hit.wall >= 0;
  ray.distance = hit.along;
  ray.end = origin + unit * hit.along;
  return ray;
}

}  // namespace atlas
