// The building as JSON, as `atlas building --json` writes it: the joined network with a summary
// per floor, and a route across floors.
//
//   {"building": "Example Hall",
//   "floors": [
//   {"id": "g", "name": "Ground", "level": 0, "elevation": 0, "available": true, "subareas": 251, "links": 538,
//   "area": 1234.5, "rooms": 12, "doors": 15, "network": {"subareas": [ ...as `atlas network --json`... ]},
//   "room_plan": {"rooms": [ ...as `atlas rooms --json`... ], "doors": [ ... ]}},
//   ...],
//   "connectors": [
//   {"id": "lift", "kind": "lift", "one_way": false, "ends": [{"floor": "g", "at": [5, 5], "subarea": "g/10"}, ...]},
//   ...],
//   "crossings": [
//   {"connector": "lift", "from": "g/10", "to": "f1/3", "seconds": 25},
//   ...],
//   "missing": ["floor \"f2\" (component f2): not registered in name server localhost:2809"]}
//
// A route: {"from": {"floor": "g", "at": [x, y]}, "to": ..., "cost": seconds, "legs": [{"floor":
// "g", "subareas": ["g/10", ...], "path": [[x, y], ...], "cost": seconds}, ...], "connectors":
// [{"id": "lift", "kind": "lift", "from": "g", "to": "f2", "seconds": 35}, ...]}. A route whose
// floors were walked by the shortest-path search says so ("search": "shortest" after "cost"),
// and each leg's path is that path's waypoints, followed by its "length" in metres.
// Numbers are written as `atlas network --json` writes them, so the same building gives the same
// bytes wherever its floors were read from; a floor that is not available has no network, and
// one without rooms (read from a saved network) no room counts and no "room_plan".
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "building/building_route.h"
#include "network/area_records.h"

namespace atlas {

// `areas` holds each floor's records (empty for a floor not available).
void WriteBuildingJson(const BuildingNetwork& building, const std::vector<std::vector<AreaRecord>>& areas,
                       const std::vector<std::string>& missing, std::ostream& out);

void WriteBuildingRouteJson(const BuildingNetwork& building, const FloorPoint& start, const FloorPoint& goal,
                            const BuildingRoute& route, FloorSearch search, std::ostream& out);

}  // namespace atlas
