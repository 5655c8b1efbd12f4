/*
 * Builds the mesh in one pass whose order matters, and looks up the portal joining two subareas.
 * The walls come first, since portals and corners are measured against them. Passable portals are
 * then packed into one exit list per subarea, and the landmarks come last because they read the
 * portals, the exits and the fastest speed.
 */
#include "paths/navigation_mesh.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "network/route_search.h"
#include "paths/corner_clearance.h"
#include "paths/network_walls.h"
#include "paths/portal_landmarks.h"
#include "paths/portals.h"

namespace atlas {

NavigationMesh NavigationMesh::Of(const SubareaList& network, double radius) {
  NavigationMesh mesh;
  mesh.network = network;
  mesh.radius = std::max(radius, 0.0);
  mesh.walls = WallIndex(NetworkWalls(network.Subareas()));
  mesh.portals = MakePortals(network, mesh.walls, mesh.radius);
  const int count = static_cast<int>(network.Subareas().size());
  // Counts go one slot late, so that the running sum below turns them into starts: passable
  // portals 0-1 and 1-2 among three subareas count as 0, 1, 2, 1 and sum to 0, 1, 3, 4.
  mesh.exitStart.assign(static_cast<std::size_t>(count) + 1, 0);
  for (const Portal& p : mesh.portals) {
    if (!p.passable) continue;
    ++mesh.exitStart[p.sideA + 1];
    ++mesh.exitStart[p.sideB + 1];
  }
  for (int i = 0; i < count; ++i) mesh.exitStart[i + 1] += mesh.exitStart[i];
  mesh.exits.resize(mesh.exitStart.back());
  // Write cursors are a copy, leaving exitStart intact; filling in portal order keeps each
  // subarea's exits ascending.
  std::vector<int> filled(mesh.exitStart.begin(), mesh.exitStart.end() - 1);
  for (std::size_t k = 0; k < mesh.portals.size(); ++k) {
    const Portal& p = mesh.portals[k];
    if (!p.passable) continue;
    mesh.exits[filled[p.sideA]++] = PortalExit{static_cast<int>(k), p.sideB, p.low, p.high};
    mesh.exits[filled[p.sideB]++] = PortalExit{static_cast<int>(k), p.sideA, p.low, p.high};
  }
  mesh.speeds.reserve(count);
  for (const Subarea& subarea : network.Subareas()) {
    const double speed = WalkingSpeed(subarea.Density());
    // NaN (an empty outline of zero area) is impassable too.
    mesh.speeds.push_back(speed > 0.0 ? speed : 0.0);
    mesh.fastestSpeed = std::max(mesh.fastestSpeed, mesh.speeds.back());
  }
  const auto free = [&network](const Vec2& p) { return network.IndexAt(p.x, p.y) >= 0; };
  mesh.corners = std::make_shared<const CornerGrid>(CornerGrid::Of(mesh.walls, mesh.radius, free));
  mesh.landmarks = std::make_shared<const PortalLandmarks>(
      PortalLandmarks::Of(mesh.portals, mesh.exitStart, mesh.exits, mesh.fastestSpeed));
  return mesh;
}

int NavigationMesh::PortalBetween(int a, int b) const {
  // The binary search relies on portals being sorted by (sideA, sideB) with the smaller position
  // first, hence the ordered key. Impassable portals are found too.
  const std::pair<int, int> key(std::min(a, b), std::max(a, b));
  const auto at = std::lower_bound(
      portals.begin(), portals.end(), key,
      [](const Portal& p, const std::pair<int, int>& k) { return std::make_pair(p.sideA, p.sideB) < k; });
  return at != portals.end() && at->sideA == key.first && at->sideB == key.second
             ? static_cast<int>(at - portals.begin())
             : -1;
}

}  // namespace atlas
