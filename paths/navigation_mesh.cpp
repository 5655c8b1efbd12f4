#include "paths/navigation_mesh.h"

#include <algorithm>
#include <cstddef>

#include "network/route_search.h"
#include "paths/network_walls.h"
#include "paths/portals.h"

namespace atlas {

NavigationMesh NavigationMesh::Of(const SubareaList& network, double radius) {
  NavigationMesh mesh;
  mesh.network = network;
  mesh.radius = std::max(radius, 0.0);
  mesh.walls = WallIndex(NetworkWalls(network.Subareas()));
  mesh.portals = MakePortals(network, mesh.walls, mesh.radius);
  const int count = static_cast<int>(network.Subareas().size());
  mesh.portalStart.assign(static_cast<std::size_t>(count) + 1, 0);
  for (const Portal& p : mesh.portals) {
    ++mesh.portalStart[p.sideA + 1];
    ++mesh.portalStart[p.sideB + 1];
  }
  for (int i = 0; i < count; ++i) mesh.portalStart[i + 1] += mesh.portalStart[i];
  mesh.portalsOf.resize(mesh.portalStart.back());
  std::vector<int> filled(mesh.portalStart.begin(), mesh.portalStart.end() - 1);
  for (std::size_t k = 0; k < mesh.portals.size(); ++k) {
    mesh.portalsOf[filled[mesh.portals[k].sideA]++] = static_cast<int>(k);
    mesh.portalsOf[filled[mesh.portals[k].sideB]++] = static_cast<int>(k);
  }
  mesh.speeds.reserve(count);
  for (const Subarea& subarea : network.Subareas()) {
    const double speed = WalkingSpeed(subarea.Density());
    // NaN (an empty outline of zero area) is impassable too.
    mesh.speeds.push_back(speed > 0.0 ? speed : 0.0);
    mesh.fastestSpeed = std::max(mesh.fastestSpeed, mesh.speeds.back());
  }
  return mesh;
}

}  // namespace atlas
