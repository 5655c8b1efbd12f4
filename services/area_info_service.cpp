/*
 * Turns area records into a stamped CORBA reply in one of two ways. Inside an open send scope, the
 * reply points into areas prepared once per network and kept alive until it is sent. Otherwise, or
 * without a network, MakeAreaInfo builds a reply that owns its data. Both ways share FillAreas and
 * StampedReply.
 */
#include "services/area_info_service.h"

#include <memory>

#include "services/reply_send_scope.h"
#include "services/reply_stamp.h"
#include "services/served_points.h"

namespace atlas {

namespace {

void FillArea(const AreaRecord& record, Pax::AreaInfo& area) {
  area.id = record.id;
  area.population = record.population;
  area.vertexes.length(static_cast<CORBA::ULong>(record.vertexes.size()));
  for (CORBA::ULong i = 0; i < area.vertexes.length(); ++i) area.vertexes[i] = ServedPoint(record.vertexes[i]);
  area.links.length(static_cast<CORBA::ULong>(record.links.size()));
  for (CORBA::ULong k = 0; k < area.links.length(); ++k) {
    area.links[k].id = record.links[k].id;
    area.links[k].boder.p1 = ServedPoint(record.links[k].p1);
    area.links[k].boder.p2 = ServedPoint(record.links[k].p2);
  }
}

void FillAreas(const std::vector<AreaRecord>& records, Pax::TimedAreaInfo::_data_seq& areas) {
  areas.length(static_cast<CORBA::ULong>(records.size()));
  for (CORBA::ULong i = 0; i < areas.length(); ++i) FillArea(records[i], areas[i]);
}

std::unique_ptr<Pax::TimedAreaInfo> StampedReply(std::uint64_t milliseconds) {
  std::unique_ptr<Pax::TimedAreaInfo> reply(new Pax::TimedAreaInfo);
  const ReplyStamp stamp = StampFromMilliseconds(milliseconds);
  reply->tm.sec = stamp.sec;
  reply->tm.nsec = stamp.nsec;
  return reply;
}

}  // namespace

Pax::TimedAreaInfo* MakeAreaInfo(const std::vector<AreaRecord>* areas, std::uint64_t milliseconds) {
  std::unique_ptr<Pax::TimedAreaInfo> reply = StampedReply(milliseconds);
  if (areas != nullptr) FillAreas(*areas, reply->data);
  return reply.release();
}

AreaInfoServiceSVC_impl::AreaInfoServiceSVC_impl(const NetworkStore& networkStore) : store(networkStore) {}

CORBA::Boolean AreaInfoServiceSVC_impl::_dispatch(omniCallHandle& handle) {
  return DispatchUntilSent(handle, [&] { return POA_Pax::AreaInfoService::_dispatch(handle); });
}

std::shared_ptr<const AreaInfoServiceSVC_impl::PreparedAreas> AreaInfoServiceSVC_impl::PreparedFor(
    const std::shared_ptr<const NetworkStore::Areas>& network) {
  // Held while the areas are filled, so simultaneous first requests for a network build them once
  // and the others wait.
  const std::lock_guard<std::mutex> lock(preparedLock);
  // Comparing pointers is enough because the prepared entry holds its network, so that address
  // cannot be reused for another one.
  if (prepared == nullptr || prepared->network != network) {
    auto areas = std::make_shared<PreparedAreas>();
    areas->network = network;
    FillAreas(*network, areas->areas);
    // Replaced only once complete, so an exception while filling keeps the former entry; replies
    // still being sent hold their own reference to it.
    prepared = std::move(areas);
  }
  return prepared;
}

Pax::TimedAreaInfo* AreaInfoServiceSVC_impl::getAreaInfo() {
  const std::shared_ptr<const NetworkStore::Areas> areas = store.Current();
  // Read after Current, which may wait for a build, so the stamp tells when the reply is made.
  const std::uint64_t now = MillisecondsSinceStart();
  if (areas == nullptr || !ReplySendScope::Open()) return MakeAreaInfo(areas.get(), now);
  const std::shared_ptr<const PreparedAreas> ready = PreparedFor(areas);
  std::unique_ptr<Pax::TimedAreaInfo> reply = StampedReply(now);
  // A view, not a copy: the prepared areas outlive the reply, held until omniORB has sent it.
  const CORBA::ULong count = ready->areas.length();
  // The false leaves the buffer's ownership with `ready`, so destroying the reply does not free
  // the shared areas.
  reply->data.replace(count, count, const_cast<Pax::AreaInfo*>(ready->areas.get_buffer()), false);
  ReplySendScope::HoldUntilSent(ready);
  return reply.release();
}

}  // namespace atlas
