/*
 * Flattens the network into plain records that copy outlines and link ends, so they stay usable
 * after the network changes.
 */
#include "network/area_records.h"

namespace atlas {

namespace {

AreaRecord RecordOf(const Subarea& subarea) {
  AreaRecord area;
  area.id = subarea.Id();
  area.population = subarea.population;
  area.vertexes = subarea.Vertices();
  area.links.reserve(subarea.links.size());
  for (const SubareaLink& link : subarea.links) {
    // Looked up by id, not read from `link.border`, which for a second link to the same neighbour
    // would be a different edge.
    const WallSegment border = subarea.Border(link.id);
    area.links.push_back(LinkRecord{link.id, border.start, border.End()});
  }
  return area;
}

}  // namespace

std::vector<AreaRecord> AreaRecordsOf(const SubareaList& network) {
  std::vector<AreaRecord> areas;
  areas.reserve(network.Subareas().size());
  for (const Subarea& subarea : network.Subareas()) areas.push_back(RecordOf(subarea));
  return areas;
}

}  // namespace atlas
