// The route search as first written, kept as the reference of the indexed one (test-only
// code): every look-up a scan of the whole list, the open list a sorted vector.
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "network/subarea.h"

namespace atlas::reference {

struct ReferenceRoute {
  std::vector<int> ids;
  double cost = 0.0;
};

ReferenceRoute FindRoute(const SubareaSequence& subareas, const Vec2& start, const Vec2& goal);

}  // namespace atlas::reference
