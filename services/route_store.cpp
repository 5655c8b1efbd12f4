#include "services/route_store.h"

#include <utility>

namespace atlas {

void RouteStore::Publish(std::shared_ptr<const NavigationMesh> mesh) {
  std::lock_guard<std::mutex> guard(lock);
  published = std::move(mesh);
}

void RouteStore::Clear() {
  std::shared_ptr<const NavigationMesh> old;
  {
    std::lock_guard<std::mutex> guard(lock);
    old = std::move(published);
  }
  // `old` is released here, outside the lock: a large mesh takes a while to free.
}

std::shared_ptr<const NavigationMesh> RouteStore::Current() const {
  std::lock_guard<std::mutex> guard(lock);
  return published;
}

}  // namespace atlas
