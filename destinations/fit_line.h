// FitLine: the least-squares line through a set of points, in the normal form a x + b y + c = 0.
//
// The slope is fitted as y over x; when all x are equal the line is vertical (a = 1, b = 0).
// Otherwise (a, b) is the unit normal with b > 0. No points give a = 1, b = 0, c = 0 (the line
// x = 0) rather than the undefined c that the division by the count would give.
#pragma once

#include <vector>

#include "geometry/vec2.h"

namespace atlas {

void FitLine(const std::vector<Vec2>& points, double& a, double& b, double& c);

}  // namespace atlas
