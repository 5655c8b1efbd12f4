// RouteStore: the navigation mesh of the network a component publishes, which its route
// service searches.
//
// The component clears it when a build starts and publishes the mesh of the finished network
// before the network itself, so that a route request that found a network (NetworkStore
// waits for the build) finds its mesh too. A published mesh is never changed: searches run on
// it without the store's lock.
//
//   routes.Clear();  ...  routes.Publish(std::make_shared<const NavigationMesh>(mesh));
//   std::shared_ptr<const NavigationMesh> mesh = routes.Current();
#pragma once

#include <memory>
#include <mutex>

#include "paths/navigation_mesh.h"

namespace atlas {

class RouteStore {
 public:
  void Publish(std::shared_ptr<const NavigationMesh> mesh);
  void Clear();
  // The published mesh; null when there is none.
  [[nodiscard]] std::shared_ptr<const NavigationMesh> Current() const;

 private:
  mutable std::mutex lock;
  std::shared_ptr<const NavigationMesh> published;
};

}  // namespace atlas
