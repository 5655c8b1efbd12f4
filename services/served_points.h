// The network's points as the served interfaces carry them: RTC::Point2D one by one, and the
// polylines of module Places.
#pragma once

#include <vector>

#include "Places.hh"
#include "geometry/vec2.h"

namespace atlas {

RTC::Point2D ServedPoint(const Vec2& v);
void FillPolyline(const std::vector<Vec2>& points, Places::Polyline& line);

}  // namespace atlas
