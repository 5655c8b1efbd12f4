// The rooms and doors moved into a map YAML's world frame, as InWorldFrame moves the area records,
// so that a library caller reads rooms and subareas in one frame.
#pragma once

#include "networkio/world_frame.h"
#include "rooms/room_plan.h"

namespace atlas::detail {

// Every outline vertex, door position, door side and link border in the world frame; areas,
// widths and numbers as they are (the frame turns and shifts, it does not stretch).
RoomPlan InWorldFrame(const WorldFrame& world, RoomPlan plan);

}  // namespace atlas::detail
