/*
 * Answers where segments meet and how a point connects to one. A point on a segment is start plus
 * t times direction, t running from 0 to 1. CrossingParameter finds t on the other's unbounded
 * line and the other methods build on it, except Crosses, which compares sides without dividing.
 */
#include "geometry/wall_segment.h"

namespace atlas {

// From (0, 0) along (4, 0), a vertical line at x = 1 gives 0.25; a zero divisor (parallel lines)
// gives infinity or NaN.
double WallSegment::CrossingParameter(const WallSegment& other) const {
  Vec2 normal(-other.direction.y, other.direction.x);
  normal.Normalise();
  const double offset = -(normal.x * other.start.x + normal.y * other.start.y);
  return -(normal.x * start.x + normal.y * start.y + offset) / (normal.x * direction.x + normal.y * direction.y);
}

Vec2 WallSegment::IntersectionPoint(const WallSegment& other) const {
  return start + direction * CrossingParameter(other);
}

bool WallSegment::Intersects(const WallSegment& other) const {
  const double alongOther = other.CrossingParameter(*this);
  // Both ends count as meeting, unlike in Crosses.
  if (alongOther < 0.0 || alongOther > 1.0) return false;
  const Vec2 meeting = start + direction * CrossingParameter(other);
  const Vec2 toStart = meeting - start;
  const Vec2 toEnd = meeting - End();
  return toStart.Dot(toEnd.x, toEnd.y) <= 0.0;
}

bool WallSegment::Crosses(const WallSegment& other) const {
  const Vec2 a = start, b = End(), c = other.start, d = other.End();
  const double f1 = (a.x - b.x) * (c.y - a.y) + (a.y - b.y) * (a.x - c.x);
  const double f2 = (a.x - b.x) * (d.y - a.y) + (a.y - b.y) * (a.x - d.x);
  const double g1 = (c.x - d.x) * (a.y - c.y) + (c.y - d.y) * (c.x - a.x);
  const double g2 = (c.x - d.x) * (b.y - c.y) + (c.y - d.y) * (c.x - b.x);
  // Each pair of ends must lie strictly on opposite sides; a zero, as from a shared endpoint,
  // answers false.
  return f1 * f2 < 0.0 && g1 * g2 < 0.0;
}

WallSegment WallSegment::ShortestConnection(double px, double py, double margin) const {
  Vec2 unit = direction;
  unit.Normalise();
  const WallSegment shortened(start + unit * margin, direction - unit * (2.0 * margin));
  const Vec2 point(px, py);
  const WallSegment normal(point, Vec2(-shortened.direction.y, shortened.direction.x));
  const Vec2 foot = point + normal.direction * normal.CrossingParameter(shortened);
  const Vec2 fromStart = foot - shortened.start;
  const Vec2 fromEnd = foot - shortened.End();
  // The perpendicular's foot counts only strictly between the shortened ends; otherwise the nearer
  // end serves, toEnd on a tie.
  if (fromStart.Dot(fromEnd.x, fromEnd.y) < 0.0) return WallSegment(point, foot - point);
  const WallSegment toStart(point, shortened.start - point);
  const WallSegment toEnd(point, shortened.End() - point);
  return toEnd.Length() > toStart.Length() ? toStart : toEnd;
}

}  // namespace atlas
