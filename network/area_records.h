// The spatial network as peers see it: one plain record per subarea with its links, the rule
// for a link's border applied once.
//
// The area service sends these records and `atlas network --json` / `atlas areas --json` write
// them, so a network prints the same wherever it comes from. A subarea may hold several links
// to one neighbour (one per shared edge); every one of them reports the border of the first
// link to that neighbour.
//
//   const std::vector<AreaRecord> areas = AreaRecordsOf(network);
//   const SubareaList again = NetworkOfRecords(areas);
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "network/subarea_list.h"

namespace atlas {

// One link as reported: the neighbour's id and the border from p1 (start) to p2 (end).
struct LinkRecord {
  int id = -1;
  Vec2 p1;
  Vec2 p2;
};

struct AreaRecord {
  int id = -1;
  int population = 0;
  std::vector<Vec2> vertexes;
  std::vector<LinkRecord> links;
};

// The records of `network` in list order, vertexes in outline order, links in link order.
std::vector<AreaRecord> AreaRecordsOf(const SubareaList& network);

// The other way: the subareas of `areas` with their links, in record order, as a network read
// from a file or a peer. A link's border runs from the record's p1 to p2.
SubareaList NetworkOfRecords(const std::vector<AreaRecord>& areas);
WallSegment BorderOf(const LinkRecord& link);

}  // namespace atlas
