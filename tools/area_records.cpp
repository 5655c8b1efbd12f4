/*
 * Copies the service's CORBA reply into plain records, one area at a time, so that code working on
 * the records needs no CORBA sequences.
 */
#include "tools/area_records.h"

namespace atlas {

namespace {

Vec2 ToVec2(const RTC::Point2D& p) { return Vec2(p.x, p.y); }

// Vertexes and links keep their order in the reply, and an empty sequence gives an empty vector.
AreaRecord RecordOf(const Pax::AreaInfo& info) {
  AreaRecord area;
  area.id = info.id;
  area.population = info.population;
  for (CORBA::ULong i = 0; i < info.vertexes.length(); ++i) area.vertexes.push_back(ToVec2(info.vertexes[i]));
  for (CORBA::ULong k = 0; k < info.links.length(); ++k) {
    const Pax::AreaLink& link = info.links[k];
    area.links.push_back(LinkRecord{link.id, ToVec2(link.boder.p1), ToVec2(link.boder.p2)});
  }
  return area;
}

}  // namespace

std::vector<AreaRecord> AreaRecords(const Pax::TimedAreaInfo& reply) {
  std::vector<AreaRecord> areas;
  for (CORBA::ULong i = 0; i < reply.data.length(); ++i) areas.push_back(RecordOf(reply.data[i]));
  return areas;
}

}  // namespace atlas
