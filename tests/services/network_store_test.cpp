// What the area service's readers see of a network while a component builds and clears it.
#include "services/network_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace atlas {
namespace {

NetworkStore::Areas OneArea(int id) {
  AreaRecord area;
  area.id = id;
  area.vertexes = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)};
  return {area};
}

int IdOf(const std::shared_ptr<const NetworkStore::Areas>& areas) {
  // Null and an empty list both give -1, so a reader that got no network can be told from one that
  // got an id.
  return areas == nullptr || areas->empty() ? -1 : areas->front().id;
}

// True when the read has not returned after a while: it waits for the build.
bool StillWaiting(std::future<int>& read) {
  // The future must come from std::launch::async; a deferred one would report deferred here, never
  // timeout.
  return read.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
}

TEST(NetworkStore, ReadersSeeNoneThenThePublishedNetworkThenNoneAfterClearing) {
  NetworkStore store;
  EXPECT_EQ(store.Current(), nullptr);
  store.Publish(OneArea(7));
  const std::shared_ptr<const NetworkStore::Areas> held = store.Current();
  EXPECT_EQ(IdOf(held), 7);
  store.Clear();
  EXPECT_EQ(store.Current(), nullptr);
  // A reply being built keeps the network it started with.
  EXPECT_EQ(IdOf(held), 7);
}

TEST(NetworkStore, TheRoomsArePublishedAndClearedWithTheirNetwork) {
  NetworkStore store;
  EXPECT_EQ(store.CurrentRooms(), nullptr);
  RoomPlan rooms;
  rooms.rooms.resize(2);
  rooms.rooms[1].number = 2;
  store.Publish(OneArea(3), rooms);
  const std::shared_ptr<const RoomPlan> held = store.CurrentRooms();
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(held->rooms.size(), 2U);
  EXPECT_EQ(held->rooms[1].number, 2);
  EXPECT_EQ(store.Current()->front().id, 3);
  store.Publish(OneArea(4));
  // After a Publish without rooms the plan is empty but not null; null is what a store with no
  // network gives.
  EXPECT_TRUE(store.CurrentRooms()->rooms.empty()) << "a network published alone has no rooms";
  EXPECT_EQ(held->rooms.size(), 2U) << "a reader keeps the rooms it holds";
  store.Clear();
  EXPECT_EQ(store.CurrentRooms(), nullptr);
  EXPECT_EQ(store.Current(), nullptr);
}

TEST(NetworkStore, AReadDuringABuildWaitsForTheFinishedNetwork) {
  NetworkStore store;
  NetworkBuild build(store);
  build.Begin();
  // The read runs on another thread because on this one it would block before Publish could be
  // reached.
  std::future<int> read = std::async(std::launch::async, [&store] { return IdOf(store.Current()); });
  EXPECT_TRUE(StillWaiting(read));
  build.Publish(OneArea(3));
  EXPECT_EQ(read.get(), 3);
}

TEST(NetworkStore, ABuildThatEndsByAnExceptionReleasesItsReadersWithNoNetwork) {
  NetworkStore store;
  // Must live outside the try block: the destructor of a future from std::async waits for its
  // task. Declared after build, it would be destroyed first and wait for a read that build still
  // holds up, so the test would hang.
  std::future<int> read;
  try {
    NetworkBuild build(store);
    build.Begin();
    read = std::async(std::launch::async, [&store] { return IdOf(store.Current()); });
    EXPECT_TRUE(StillWaiting(read));
    throw std::runtime_error("stage failed");
  } catch (const std::runtime_error&) {
  }
  // The read can return because leaving the block destroyed build without a Publish; -1 is what
  // IdOf makes of the missing network.
  EXPECT_EQ(read.get(), -1);
  EXPECT_EQ(store.Current(), nullptr);
}

}  // namespace
}  // namespace atlas
