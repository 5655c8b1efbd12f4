// The rooms a running AtlasLoader serves on its "RoomService" port, read back as a RoomPlan.
#pragma once

#include "Places.hh"
#include "rooms/room_plan.h"
#include "tools/service_client.h"

namespace atlas {

// The plan of a reply: rooms and doors as they were served (no pieces, no door sides).
[[nodiscard]] RoomPlan RoomPlanOf(const Places::TimedRooms& reply);

// Connects to the component's "RoomService" port and reads its rooms; throws ClientError.
[[nodiscard]] RoomPlan RequestRooms(CORBA::ORB_ptr orb, const ServiceClientOptions& options);
// The same for a component already found.
[[nodiscard]] RoomPlan RequestRoomsOf(CORBA::ORB_ptr orb, RTC::RTObject_ptr component);

}  // namespace atlas
