// The navigation queries of a mesh, each answered from an index: the subarea containing a
// point, the nearest point of the network, the distance to the nearest wall and how far a
// straight line gets before it leaves the network.
//
//   const int at = SubareaContaining(mesh, p);             // position in mesh.Network(), -1: none
//   const NetworkPoint nearest = NearestNetworkPoint(mesh, p);
//   const double clear = DistanceToWall(mesh, p);
//   const RayResult ray = Raycast(mesh, p, Vec2(1, 0), 20.0);
#pragma once

#include "geometry/vec2.h"
#include "paths/navigation_mesh.h"

namespace atlas {

// The position of the first subarea containing `p` (the network's own rule); -1 for none.
[[nodiscard]] int SubareaContaining(const NavigationMesh& mesh, const Vec2& p);

struct NetworkPoint {
  int subarea = -1;  // the position of a subarea holding `point`; -1 when the network is empty
  Vec2 point;
  double distance = 0.0;  // from the point asked about: 0 inside the network
};

// The point of the network nearest to `p`: `p` itself inside it, else the nearest wall point.
[[nodiscard]] NetworkPoint NearestNetworkPoint(const NavigationMesh& mesh, const Vec2& p);

// Metres from `p` to the nearest wall of the network; infinite when it has none.
[[nodiscard]] double DistanceToWall(const NavigationMesh& mesh, const Vec2& p);

struct RayResult {
  bool inside = false;    // false: the origin lies in no subarea, and the ray goes nowhere
  double distance = 0.0;  // metres travelled, at most the length asked
  Vec2 end;
  bool hitWall = false;  // the ray stopped at a wall before its length
};

// How far the ray from `origin` towards `direction` (any length but zero) gets, up to
// `length` metres, before it leaves the network.
[[nodiscard]] RayResult Raycast(const NavigationMesh& mesh, const Vec2& origin, const Vec2& direction, double length);

}  // namespace atlas
