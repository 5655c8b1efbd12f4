// FloorWalk: the walk between two points of one floor, the part of a building route that stays
// on a floor: its cost in walking seconds, the chain of subareas and the path through the
// midpoints of the borders it crosses.
//
// The chain comes from the floor network's route search (SubareaList::FindRoute); two points
// of one subarea are a walk within it, their distance at that subarea's walking speed. Or, on
// the floor's navigation mesh, the shortest path a robot of its radius can follow
// (PathSearch::Find): its walking seconds, chain and waypoints. This is the one place a
// building route asks a floor for a way across it.
//
//   const FloorWalk walk = WalkOnFloor(network, {1, 2}, {40, 7});
//   if (walk.reachable) total += walk.cost;
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "network/subarea_list.h"
#include "paths/navigation_mesh.h"

namespace atlas {

struct FloorWalk {
  bool reachable = false;
  double cost = 0.0;          // walking seconds
  std::vector<int> subareas;  // ids, the start's first
  std::vector<Vec2> path;     // start, the midpoints of the borders crossed (the shortest path's bends), goal
  double length = 0.0;        // metres along the path
};

// Not reachable when either point lies in no subarea or the search finds no chain.
[[nodiscard]] FloorWalk WalkOnFloor(const SubareaList& network, const Vec2& from, const Vec2& to);
// Not reachable when the shortest-path search finds no path (an end outside the floor's
// subareas or nearer a wall than the mesh's radius, or no way between them).
[[nodiscard]] FloorWalk ShortestWalkOnFloor(const NavigationMesh& mesh, const Vec2& from, const Vec2& to);

}  // namespace atlas
