// FloorWalk: the walk between two points of one floor, the part of a building route that stays
// on a floor: its cost in walking seconds, the chain of subareas and the path through the
// midpoints of the borders it crosses.
//
// The chain comes from the floor network's route search (SubareaList::FindRoute); two points
// of one subarea are a walk within it, their distance at that subarea's walking speed. This is
// the one place a building route asks a floor for a way across it.
//
//   const FloorWalk walk = WalkOnFloor(network, {1, 2}, {40, 7});
//   if (walk.reachable) total += walk.cost;
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "network/subarea_list.h"

namespace atlas {

struct FloorWalk {
  bool reachable = false;
  double cost = 0.0;          // walking seconds
  std::vector<int> subareas;  // ids, the start's first
  std::vector<Vec2> path;     // start, the midpoints of the borders crossed, goal
};

// Not reachable when either point lies in no subarea or the search finds no chain.
[[nodiscard]] FloorWalk WalkOnFloor(const SubareaList& network, const Vec2& from, const Vec2& to);

}  // namespace atlas
