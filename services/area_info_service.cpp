#include "services/area_info_service.h"

#include <memory>

#include "services/reply_stamp.h"

namespace atlas {

namespace {

RTC::Point2D ToPoint(const Vec2& v) {
  RTC::Point2D p;
  p.x = v.x;
  p.y = v.y;
  return p;
}

void FillArea(const AreaRecord& record, Pax::AreaInfo& area) {
  area.id = record.id;
  area.population = record.population;
  area.vertexes.length(static_cast<CORBA::ULong>(record.vertexes.size()));
  for (CORBA::ULong i = 0; i < area.vertexes.length(); ++i) area.vertexes[i] = ToPoint(record.vertexes[i]);
  area.links.length(static_cast<CORBA::ULong>(record.links.size()));
  for (CORBA::ULong k = 0; k < area.links.length(); ++k) {
    area.links[k].id = record.links[k].id;
    area.links[k].boder.p1 = ToPoint(record.links[k].p1);
    area.links[k].boder.p2 = ToPoint(record.links[k].p2);
  }
}

}  // namespace

Pax::TimedAreaInfo* MakeAreaInfo(const std::vector<AreaRecord>* areas, std::uint64_t milliseconds) {
  std::unique_ptr<Pax::TimedAreaInfo> reply(new Pax::TimedAreaInfo);
  const ReplyStamp stamp = StampFromMilliseconds(milliseconds);
  reply->tm.sec = stamp.sec;
  reply->tm.nsec = stamp.nsec;
  if (areas != nullptr) {
    reply->data.length(static_cast<CORBA::ULong>(areas->size()));
    for (CORBA::ULong i = 0; i < reply->data.length(); ++i) FillArea((*areas)[i], reply->data[i]);
  }
  return reply.release();
}

AreaInfoServiceSVC_impl::AreaInfoServiceSVC_impl(const NetworkStore& networkStore) : store(networkStore) {}

Pax::TimedAreaInfo* AreaInfoServiceSVC_impl::getAreaInfo() {
  const std::shared_ptr<const NetworkStore::Areas> areas = store.Current();
  return MakeAreaInfo(areas.get(), MillisecondsSinceStart());
}

}  // namespace atlas
