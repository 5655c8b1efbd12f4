/*
 * Copies points into the CORBA types by value; a polyline is resized first, so its earlier length
 * does not matter.
 */
#include "services/served_points.h"

namespace atlas {

RTC::Point2D ServedPoint(const Vec2& v) {
  RTC::Point2D p;
  p.x = v.x;
  p.y = v.y;
  return p;
}

void FillPolyline(const std::vector<Vec2>& points, Places::Polyline& line) {
  line.length(static_cast<CORBA::ULong>(points.size()));
  for (CORBA::ULong i = 0; i < line.length(); ++i) line[i] = ServedPoint(points[i]);
}

}  // namespace atlas
