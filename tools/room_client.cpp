/*
 * Fetches rooms over CORBA and copies the reply into the program's own room types. RequestRooms
 * finds the component, RequestRoomsOf calls its service, and RoomPlanOf converts the reply room by
 * room and door by door in the order served. Nothing is sorted or renumbered.
 */
#include "tools/room_client.h"

#include <vector>

namespace atlas {
namespace {

std::vector<Vec2> PointsOf(const Places::Polyline& line) {
  std::vector<Vec2> points;
  points.reserve(line.length());
  for (CORBA::ULong i = 0; i < line.length(); ++i) points.emplace_back(line[i].x, line[i].y);
  return points;
}

Room RoomOf(const Places::Room& served) {
  Room room;
  room.number = served.number;
  // Any kind other than corridor is read as a plain room.
  room.kind = served.kind == Places::KIND_CORRIDOR ? RoomKind::kCorridor : RoomKind::kRoom;
  room.area = served.area;
  room.clearance = served.clearance;
  for (CORBA::ULong r = 0; r < served.outline.length(); ++r) room.outline.push_back(PointsOf(served.outline[r]));
  for (CORBA::ULong s = 0; s < served.subareas.length(); ++s) room.subareas.push_back(served.subareas[s]);
  for (CORBA::ULong d = 0; d < served.doors.length(); ++d) room.doors.push_back(served.doors[d]);
  return room;
}

Door DoorOf(const Places::Door& served) {
  Door door;
  door.number = served.number;
  door.roomA = served.roomA;
  door.roomB = served.roomB;
  door.position = Vec2(served.position.x, served.position.y);
  door.width = served.width;
  for (CORBA::ULong b = 0; b < served.linkBorders.length(); ++b) {
    const std::vector<Vec2> ends = PointsOf(served.linkBorders[b]);
    // A border is kept as its start and the vector to its end: (1, 2) and (4, 2) become start (1,
    // 2) and vector (3, 0). A polyline without exactly two points is left out.
    if (ends.size() == 2) door.linkBorders.emplace_back(ends[0], ends[1] - ends[0]);
  }
  return door;
}

}  // namespace

RoomPlan RoomPlanOf(const Places::TimedRooms& reply) {
  RoomPlan plan;
  for (CORBA::ULong r = 0; r < reply.rooms.length(); ++r) plan.rooms.push_back(RoomOf(reply.rooms[r]));
  for (CORBA::ULong d = 0; d < reply.doors.length(); ++d) plan.doors.push_back(DoorOf(reply.doors[d]));
  return plan;
}

RoomPlan RequestRooms(CORBA::ORB_ptr orb, const ServiceClientOptions& options) {
  RTC::RTObject_var component = FindComponent(orb, options);
  return RequestRoomsOf(orb, component);
}

RoomPlan RequestRoomsOf(CORBA::ORB_ptr orb, RTC::RTObject_ptr component) {
  ProvidedService service(orb, component, "RoomService", "Places::RoomService", "RoomService");
  Places::RoomService_var rooms = Places::RoomService::_narrow(service.Object());
  // Narrowing gives nil when the object does not implement this interface, so it is tested before
  // the call.
  if (CORBA::is_nil(rooms)) throw ClientError{kRemoteFailure, "the RoomService port serves no Places::RoomService"};
  // The _var owns the reply and frees it on return; the plan holds copies and outlives it.
  Places::TimedRooms_var reply = rooms->getRooms();
  return RoomPlanOf(reply.in());
}

}  // namespace atlas
