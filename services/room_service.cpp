/*
 * Copies a RoomPlan into the CORBA reply of rooms and doors. getRooms takes shared ownership of
 * the current plan, reads the clock and hands both to MakeTimedRooms, which converts the plan
 * record by record through FillRoom and FillDoor. Nothing in the reply points back into the plan,
 * so the plan may go once the reply is built.
 */
#include "services/room_service.h"

#include <memory>
#include <vector>

#include "services/reply_stamp.h"
#include "services/served_points.h"

namespace atlas {
namespace {

// Each sequence gets its length before its elements are written, as a CORBA sequence does not grow
// on indexing.
void FillRoom(const Room& room, Places::Room& served) {
  served.number = room.number;
  served.kind = room.kind == RoomKind::kCorridor ? Places::KIND_CORRIDOR : Places::KIND_ROOM;
  served.area = room.area;
  served.clearance = room.clearance;
  served.outline.length(static_cast<CORBA::ULong>(room.outline.size()));
  for (CORBA::ULong r = 0; r < served.outline.length(); ++r) FillPolyline(room.outline[r], served.outline[r]);
  served.subareas.length(static_cast<CORBA::ULong>(room.subareas.size()));
  for (CORBA::ULong s = 0; s < served.subareas.length(); ++s) served.subareas[s] = room.subareas[s];
  served.doors.length(static_cast<CORBA::ULong>(room.doors.size()));
  for (CORBA::ULong d = 0; d < served.doors.length(); ++d) served.doors[d] = room.doors[d];
}

void FillDoor(const Door& door, Places::Door& served) {
  served.number = door.number;
  served.roomA = door.roomA;
  served.roomB = door.roomB;
  served.position = ServedPoint(door.position);
  served.width = door.width;
  served.linkBorders.length(static_cast<CORBA::ULong>(door.linkBorders.size()));
  for (CORBA::ULong b = 0; b < served.linkBorders.length(); ++b) {
    // A border goes out as a polyline of two points, its start and its end.
    FillPolyline({door.linkBorders[b].start, door.linkBorders[b].End()}, served.linkBorders[b]);
  }
}

}  // namespace

Places::TimedRooms* MakeTimedRooms(const RoomPlan* plan, std::uint64_t milliseconds) {
  // Owned here until the release at the end, so that an exception while copying frees the
  // half-built reply.
  std::unique_ptr<Places::TimedRooms> reply(new Places::TimedRooms);
  const ReplyStamp stamp = StampFromMilliseconds(milliseconds);
  reply->tm.sec = stamp.sec;
  reply->tm.nsec = stamp.nsec;
  // Without a plan both sequences keep their initial length of zero.
  if (plan != nullptr) {
    reply->rooms.length(static_cast<CORBA::ULong>(plan->rooms.size()));
    for (CORBA::ULong r = 0; r < reply->rooms.length(); ++r) FillRoom(plan->rooms[r], reply->rooms[r]);
    reply->doors.length(static_cast<CORBA::ULong>(plan->doors.size()));
    for (CORBA::ULong d = 0; d < reply->doors.length(); ++d) FillDoor(plan->doors[d], reply->doors[d]);
  }
  return reply.release();
}

Places::TimedRooms* RoomServiceSVC_impl::getRooms() {
  // Keeps the plan alive while it is copied, even if the store drops it meanwhile.
  const std::shared_ptr<const RoomPlan> plan = store.CurrentRooms();
  return MakeTimedRooms(plan.get(), MillisecondsSinceStart());
}

}  // namespace atlas
