// The funnel (string pulling): the shortest polyline from a start to a goal that crosses a
// sequence of portal segments in order, each within its own end points.
//
// Each gate is given as its left and right end seen by someone walking along the corridor
// (y up, left counter-clockwise). The polyline bends only at gate ends.
//
//   const std::vector<Vec2> points = PullString(start, gates, goal);
#pragma once

#include <vector>

#include "geometry/vec2.h"

namespace atlas {

struct Gate {
  Vec2 left;
  Vec2 right;
};

[[nodiscard]] std::vector<Vec2> PullString(const Vec2& start, const std::vector<Gate>& gates, const Vec2& goal);

}  // namespace atlas
