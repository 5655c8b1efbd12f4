// Small hand-made networks for the network tests: axis-aligned rectangles and linked pairs.
#pragma once

#include "network/subarea.h"

namespace atlas {

inline Subarea Rectangle(int id, double x0, double y0, double x1, double y1) {
  return Subarea(id, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Links a and b both ways across the same border, as the generation does.
inline void LinkPair(Subarea& a, Subarea& b, const WallSegment& border) {
  a.AddLink(b.Id(), border);
  b.AddLink(a.Id(), border);
}

}  // namespace atlas
