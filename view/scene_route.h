// A route drawn over the network: from its start through the midpoint of every border it
// crosses to its goal.
//
//   scene.routes.push_back(RouteThroughBorders(scene.subareas, {3, 7, 9}, start, goal));
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "view/scene.h"

namespace atlas {

// The route through the subareas `ids` (start's first), crossing from each to the next over
// the border of the first link between them. The points are empty when `ids` is empty, names
// a subarea that is not listed, or holds two consecutive subareas that are not linked.
SceneRoute RouteThroughBorders(const std::vector<SceneSubarea>& subareas, const std::vector<int>& ids,
                               const Vec2& start, const Vec2& goal);

}  // namespace atlas
