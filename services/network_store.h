// NetworkStore: the spatial network a component publishes and its area service reads.
//
// The component announces a build before the network is generated, then publishes the result
// or clears the store; the area service asks for the current network. A reader that asks while a
// build is announced waits for its outcome, so it sees the finished network rather than none;
// every reader gets one whole published network (or none), never parts of two. A published
// network is never changed, so a reply is built from it without holding the store's lock.
//
//   store.BeginBuild();  store.Publish(AreaRecordsOf(network));    // activation
//   store.Clear();                                                 // deactivation
//   std::shared_ptr<const NetworkStore::Areas> areas = store.Current();  // area service
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "network/area_records.h"

namespace atlas {

class NetworkStore {
 public:
  using Areas = std::vector<AreaRecord>;

  // A network is about to be generated: readers from now on wait for Publish or Clear.
  void BeginBuild();
  // The finished network: readers get it, waiting ones included.
  void Publish(Areas areas);
  // No network (deactivated, or the build failed): readers get none.
  void Clear();
  // The published network, null when there is none; waits while a build is announced.
  std::shared_ptr<const Areas> Current() const;

 private:
  mutable std::mutex lock;
  mutable std::condition_variable settled;
  bool building = false;
  std::shared_ptr<const Areas> published;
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
  void Publish(NetworkStore::Areas areas);

 private:
  NetworkStore& store;
  bool begun = false;
};

}  // namespace atlas
