/*
 * Passes a finished network from its builder to readers, who block in Current() while `building`
 * is set. Publish and Clear both end that wait, and NetworkBuild calls Clear if its scope ends
 * before publishing.
 */
#include "services/network_store.h"

#include <utility>

namespace atlas {

void NetworkStore::BeginBuild() {
  std::lock_guard<std::mutex> guard(lock);
  building = true;
  published.reset();
}

void NetworkStore::Publish(Areas areas) {
  // Allocated before locking, to keep the locked part short.
  auto finished = std::make_shared<const Areas>(std::move(areas));
  {
    std::lock_guard<std::mutex> guard(lock);
    building = false;
    published = std::move(finished);
  }
  settled.notify_all();
}

void NetworkStore::Clear() {
  std::shared_ptr<const Areas> old;
  {
    std::lock_guard<std::mutex> guard(lock);
    building = false;
    old = std::move(published);
  }
  settled.notify_all();
  // `old` is released here, outside the lock: a large network takes a while to free.
}

std::shared_ptr<const NetworkStore::Areas> NetworkStore::Current() const {
  std::unique_lock<std::mutex> guard(lock);
  settled.wait(guard, [this] { return !building; });
  return published;
}

NetworkBuild::~NetworkBuild() {
  if (begun) store.Clear();
}

void NetworkBuild::Begin() {
  store.BeginBuild();
  begun = true;
}

void NetworkBuild::Publish(NetworkStore::Areas areas) {
  store.Publish(std::move(areas));
  // Reset last: if publishing throws, `begun` stays true and the destructor still releases the
  // waiting readers.
  begun = false;
}

}  // namespace atlas
