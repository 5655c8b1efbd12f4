// RoomServiceSVC_impl: reports the building's rooms and doors over Places::RoomService.
//
// It reads the rooms the component has published in its NetworkStore beside the network: a
// request during an activation waits for them, and every reply holds the rooms of one whole
// network or none. Without rooms the reply is empty and carries the current time.
#pragma once

#include <cstdint>

#include "Places.hh"
#include "rooms/room_plan.h"
#include "services/network_store.h"

namespace atlas {

// The reply for one plan (or none), stamped with `milliseconds` since system start.
Places::TimedRooms* MakeTimedRooms(const RoomPlan* plan, std::uint64_t milliseconds);

class RoomServiceSVC_impl : public virtual POA_Places::RoomService,
                            public virtual PortableServer::RefCountServantBase {
 public:
  explicit RoomServiceSVC_impl(const NetworkStore& networkStore) : store(networkStore) {}

  Places::TimedRooms* getRooms() override;

 private:
  const NetworkStore& store;
};

}  // namespace atlas
