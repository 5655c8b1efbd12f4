#include "services/network_store.h"

#include <utility>

namespace atlas {

void NetworkStore::BeginBuild() {
  std::lock_guard<std::mutex> guard(lock);
  building = true;
  published.reset();
}

void NetworkStore::Publish(Areas areas, RoomPlan rooms) {
  auto finished = std::make_shared<const Published>(Published{std::move(areas), std::move(rooms)});
  {
    std::lock_guard<std::mutex> guard(lock);
    building = false;
    published = std::move(finished);
  }
  settled.notify_all();
}

void NetworkStore::Clear() {
  std::shared_ptr<const Published> old;
  {
    std::lock_guard<std::mutex> guard(lock);
    building = false;
    old = std::move(published);
  }
  settled.notify_all();
  // `old` is released here, outside the lock: a large network takes a while to free.
}

std::shared_ptr<const NetworkStore::Published> NetworkStore::Settled() const {
  std::unique_lock<std::mutex> guard(lock);
  settled.wait(guard, [this] { return !building; });
  return published;
}

// Both share the ownership of the one published value, so a reader holds it whole.
std::shared_ptr<const NetworkStore::Areas> NetworkStore::Current() const {
  std::shared_ptr<const Published> now = Settled();
  if (now == nullptr) return nullptr;
  return std::shared_ptr<const Areas>(now, &now->areas);
}

std::shared_ptr<const RoomPlan> NetworkStore::CurrentRooms() const {
  std::shared_ptr<const Published> now = Settled();
  if (now == nullptr) return nullptr;
  return std::shared_ptr<const RoomPlan>(now, &now->rooms);
}

NetworkBuild::~NetworkBuild() {
  if (begun) store.Clear();
}

void NetworkBuild::Begin() {
  store.BeginBuild();
  begun = true;
}

void NetworkBuild::Publish(NetworkStore::Areas areas, RoomPlan rooms) {
  store.Publish(std::move(areas), std::move(rooms));
  begun = false;
}

}  // namespace atlas
