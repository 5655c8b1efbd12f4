// WallSegment: the system's one directed straight segment, used for walls, triangle sides,
// cuts and link borders.
//
// Stored as `direction` (end minus start) then `start`. The tests follow IEEE arithmetic for
// parallel segments: an infinite or undefined crossing parameter never reports a meeting.
#pragma once

#include "geometry/vec2.h"

namespace atlas {

struct WallSegment {
  Vec2 direction;
  Vec2 start;

  WallSegment() = default;
  WallSegment(double x1, double y1, double x2, double y2) : direction(x2 - x1, y2 - y1), start(x1, y1) {}
  WallSegment(const Vec2& from, const Vec2& span) : direction(span), start(from) {}

  double Length() const { return direction.Length(); }
  Vec2 End() const { return start + direction; }
  WallSegment Reversed() const { return WallSegment(End(), -direction); }
  Vec2 Midpoint() const { return Vec2(start.x + 0.5 * direction.x, start.y + 0.5 * direction.y); }

  // t such that start + t * direction lies on the line through `other`.
  double CrossingParameter(const WallSegment& other) const;
  Vec2 IntersectionPoint(const WallSegment& other) const;
  // The segments meet, end points included; parallel segments never do.
  bool Intersects(const WallSegment& other) const;
  // The segments cross properly: touching, ending on or lying along the other does not count.
  bool Crosses(const WallSegment& other) const;
  // Shortest segment from (px, py) to this segment shortened by `margin` at both ends.
  WallSegment ShortestConnection(double px, double py, double margin) const;
};

inline bool operator==(const WallSegment& a, const WallSegment& b) {
  return a.direction == b.direction && a.start == b.start;
}
inline bool operator!=(const WallSegment& a, const WallSegment& b) { return !(a == b); }

}  // namespace atlas
