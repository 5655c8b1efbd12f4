// The spatial network as JSON, exactly as the area service reports it:
//
//   {"subareas": [
//   {"id": 7, "population": 0, "vertexes": [[x, y], ...], "links": [{"id": 9, "border": [[x1, y1], [x2, y2]]}, ...]},
//   ...
//   ]}
//
// Subareas in network order, one per line; vertexes in outline order; links in link order,
// each with the border of the first link to its neighbour (start, then end). Numbers are the
// shortest text that reads back to the same double, so the output is the same byte for byte
// for the same network; a value that is not finite, which JSON cannot hold, is written null.
//
// One writer serves the network built here (`atlas network`) and the one read from the area
// service (`atlas areas`): both are first turned into the same area records, so the two
// commands print identical text for the same network.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "network/area_records.h"

namespace atlas {

// The shortest decimal text that reads back to `value`.
std::string ShortestNumber(double value);

void WriteNetworkJson(const std::vector<AreaRecord>& areas, std::ostream& out);

}  // namespace atlas
