// The answer of `atlas route --json` as one JSON document:
//
//   {"search": "route", "from": [x, y], "to": [x, y], "subareas": [3, 7, 9], "cost": 12.5,
//    "path": [[x, y], ...], "length": 15.1, "time": 11.2}
//
// `search` names the search used ("route": the network's route search, its path pulled through
// the subareas it found; "shortest": the optimal search and its path). `cost` is the search's
// own cost in walking seconds, `path` the waypoints from start to goal in metres, `length` its
// metres and `time` its walking seconds. Without a path the path is empty, `length` and `time`
// are null and `reason` says why; without a route the subareas are empty and `cost` null too.
// Numbers read back to the same doubles.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "geometry/vec2.h"

namespace atlas {

struct RouteAnswer {
  std::string search;  // "route" or "shortest"
  Vec2 from;
  Vec2 to;
  std::vector<int> subareas;  // ids, start's first; empty without a path
  double cost = 0.0;
  std::vector<Vec2> path;
  double length = 0.0;
  double time = 0.0;
  std::string reason;   // empty when there is a path
  bool routed = false;  // the route search found subareas and a cost, but the robot has no path through them
};

void WriteRouteJson(const RouteAnswer& answer, std::ostream& out);

}  // namespace atlas
