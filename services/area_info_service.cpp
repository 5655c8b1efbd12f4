#include "services/area_info_service.h"

#include "services/reply_stamp.h"

namespace atlas {

namespace {

RTC::Point2D ToPoint(const Vec2& v) {
  RTC::Point2D p;
  p.x = v.x;
  p.y = v.y;
  return p;
}

void FillArea(const Subarea& subarea, Pax::AreaInfo& area) {
  area.id = subarea.Id();
  area.population = subarea.population;
  const std::vector<Vec2> vertices = subarea.Vertices();
  area.vertexes.length(static_cast<CORBA::ULong>(vertices.size()));
  for (CORBA::ULong i = 0; i < area.vertexes.length(); ++i) area.vertexes[i] = ToPoint(vertices[i]);
  const std::vector<SubareaLink> links = subarea.Links();
  area.links.length(static_cast<CORBA::ULong>(links.size()));
  for (CORBA::ULong k = 0; k < area.links.length(); ++k) {
    // Every link to one neighbour reports the border of the first link to it.
    const WallSegment border = subarea.Border(links[k].id);
    area.links[k].id = links[k].id;
    area.links[k].boder.p1 = ToPoint(border.start);
    area.links[k].boder.p2 = ToPoint(border.End());
  }
}

}  // namespace

Pax::TimedAreaInfo* MakeAreaInfo(const SubareaList* network, std::uint64_t milliseconds) {
  std::unique_ptr<Pax::TimedAreaInfo> reply(new Pax::TimedAreaInfo);
  const ReplyStamp stamp = StampFromMilliseconds(milliseconds);
  reply->tm.sec = stamp.sec;
  reply->tm.nsec = stamp.nsec;
  if (network != nullptr) {
    const SubareaSequence& subareas = network->Subareas();
    reply->data.length(static_cast<CORBA::ULong>(subareas.size()));
    for (CORBA::ULong i = 0; i < reply->data.length(); ++i) FillArea(subareas[i], reply->data[i]);
  }
  return reply.release();
}

AreaInfoServiceSVC_impl::AreaInfoServiceSVC_impl(const std::unique_ptr<SubareaList>* componentNetwork,
                                                 std::mutex* componentLock)
    : componentNetwork(componentNetwork), componentLock(componentLock) {}

Pax::TimedAreaInfo* AreaInfoServiceSVC_impl::getAreaInfo() {
  std::lock_guard<std::mutex> guard(*componentLock);
  return MakeAreaInfo(componentNetwork->get(), MillisecondsSinceStart());
}

}  // namespace atlas
