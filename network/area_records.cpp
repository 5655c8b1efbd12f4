/*
 * Converts a network to plain records and back, keeping list order both ways. A border changes
 * form on the way: two end points in a record, a start and an extent in a WallSegment.
 */
#include "network/area_records.h"

#include <utility>

namespace atlas {

namespace {

AreaRecord RecordOf(const Subarea& subarea) {
  AreaRecord area;
  area.id = subarea.Id();
  area.population = subarea.population;
  area.vertexes = subarea.Vertices();
  area.links.reserve(subarea.links.size());
  for (const SubareaLink& link : subarea.links) {
    // Asked by id, not taken from link.border, which may differ when several links lead to one
    // neighbour.
    const WallSegment border = subarea.Border(link.id);
    area.links.push_back(LinkRecord{link.id, border.start, border.End()});
  }
  return area;
}

}  // namespace

// The second argument is an extent: p1 (1, 2) and p2 (4, 2) give (3, 0).
WallSegment BorderOf(const LinkRecord& link) { return WallSegment(link.p1, link.p2 - link.p1); }

std::vector<AreaRecord> AreaRecordsOf(const SubareaList& network) {
  std::vector<AreaRecord> areas;
  areas.reserve(network.Subareas().size());
  for (const Subarea& subarea : network.Subareas()) areas.push_back(RecordOf(subarea));
  return areas;
}

SubareaList NetworkOfRecords(const std::vector<AreaRecord>& areas) {
  SubareaSequence subareas;
  subareas.reserve(areas.size());
  for (const AreaRecord& area : areas) {
    Subarea subarea(area.id, area.vertexes);
    subarea.population = area.population;
    for (const LinkRecord& link : area.links) subarea.AddLink(link.id, BorderOf(link));
    subareas.push_back(std::move(subarea));
  }
  return SubareaList(std::move(subareas));
}

}  // namespace atlas
