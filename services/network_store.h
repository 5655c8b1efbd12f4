// NetworkStore: the spatial network a component publishes, with the building's rooms and
// doors, and its area and room services read.
//
// The component announces a build before the network is generated, then publishes the result
// or clears the store; the area service asks for the current network. A reader that asks while a
// build is announced waits for its outcome, so it sees the finished network rather than none;
// every reader gets one whole published network (or none), never parts of two; the rooms are
// published and cleared with the network they were found with. A published
// network is never changed, so a reply is built from it without holding the store's lock.
//
//   store.BeginBuild();  store.Publish(AreaRecordsOf(network), rooms);  // activation
//   store.Clear();                                                 // deactivation
//   std::shared_ptr<const NetworkStore::Areas> areas = store.Current();  // area service
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "network/area_records.h"
#include "rooms/room_plan.h"

namespace atlas {

class NetworkStore {
 public:
  using Areas = std::vector<AreaRecord>;

  // A network is about to be generated: readers from now on wait for Publish or Clear.
  void BeginBuild();
  // The finished network and its rooms: readers get them, waiting ones included.
  void Publish(Areas areas, RoomPlan rooms = {});
  // No network (deactivated, or the build failed): readers get none.
  void Clear();
  // The published network, null when there is none; waits while a build is announced.
  std::shared_ptr<const Areas> Current() const;
  // The rooms published with that network, null when there is none; waits as Current does.
  std::shared_ptr<const RoomPlan> CurrentRooms() const;

 private:
  struct Published {
    Areas areas;
    RoomPlan rooms;
  };
  std::shared_ptr<const Published> Settled() const;

  mutable std::mutex lock;
  mutable std::condition_variable settled;
  bool building = false;
  std::shared_ptr<const Published> published;
};

// Announces a build on `store` and clears it again unless the network was published, so that
// readers never wait for a build that ended by an exception.
class NetworkBuild {
 public:
  explicit NetworkBuild(NetworkStore& networkStore) : store(networkStore) {}
  ~NetworkBuild();
  NetworkBuild(const NetworkBuild&) = delete;
  NetworkBuild& operator=(const NetworkBuild&) = delete;

  void Begin();
  void Publish(NetworkStore::Areas areas, RoomPlan rooms = {});

 private:
  NetworkStore& store;
  bool begun = false;
};

}  // namespace atlas
