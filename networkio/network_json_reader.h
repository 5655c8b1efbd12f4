// Reads the network JSON that `atlas network --json` and `atlas areas --json` write (see
// network_json.h) back into the area records, so that a saved network can be drawn again.
//
// Every value is checked: a subarea needs a whole-number "id" (each id once), a whole-number
// "population", three or more "vertexes" of two finite numbers, and "links" whose "id" names a
// listed subarea and whose "border" is two such points. The first problem found is the answer,
// naming the place in the document, e.g. `subareas[3].links[0].border: not two points [x, y]`.
//
//   const NetworkJsonReading reading = ReadNetworkJson(text);  // or ReadNetworkJsonFile("network.json")
//   if (!reading.problem.empty()) ... else Draw(reading.areas);
#pragma once

#include <string>
#include <vector>

#include "network/area_records.h"

namespace atlas {

struct NetworkJsonReading {
  std::vector<AreaRecord> areas;  // in document order; empty when there is a problem
  std::string problem;            // empty when the whole document was read
};

NetworkJsonReading ReadNetworkJson(const std::string& text);

// The network JSON in `file`, a regular file of at most 1 GiB (no building's network comes
// near it) read as map files are (mapio/map_file.h); the problem is then the whole line,
// `cannot read network JSON "FILE": REASON`.
NetworkJsonReading ReadNetworkJsonFile(const std::string& file);

}  // namespace atlas
