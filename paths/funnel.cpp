#include "paths/funnel.h"

#include <cstddef>

namespace atlas {

namespace {

// Points this close are one corner of the funnel.
constexpr double kSamePoint2 = 1e-18;

// Positive when `c` lies to the left of the line from `a` through `b`.
double Turn(const Vec2& a, const Vec2& b, const Vec2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Same(const Vec2& a, const Vec2& b) {
  const Vec2 d = a - b;
  return d.Dot(d.x, d.y) < kSamePoint2;
}

}  // namespace

std::vector<Vec2> PullString(const Vec2& start, const std::vector<Gate>& gates, const Vec2& goal) {
  std::vector<Gate> all;
  all.reserve(gates.size() + 2);
  all.push_back(Gate{start, start});
  all.insert(all.end(), gates.begin(), gates.end());
  all.push_back(Gate{goal, goal});
  std::vector<Vec2> points{start};
  Vec2 apex = start;
  Vec2 left = start;
  Vec2 right = start;
  std::size_t apexAt = 0;
  std::size_t leftAt = 0;
  std::size_t rightAt = 0;
  for (std::size_t i = 1; i < all.size(); ++i) {
    const Vec2& nextLeft = all[i].left;
    const Vec2& nextRight = all[i].right;
    // The right side moves in when the new right end lies left of it.
    if (Turn(apex, right, nextRight) >= 0.0) {
      if (Same(apex, right) || Turn(apex, left, nextRight) < 0.0) {
        right = nextRight;
        rightAt = i;
      } else {
        // Past the left side: its end is a corner of the path, and the funnel starts again there.
        apex = left;
        apexAt = leftAt;
        if (!Same(points.back(), apex)) points.push_back(apex);
        right = apex;
        rightAt = apexAt;
        i = apexAt;
        continue;
      }
    }
    if (Turn(apex, left, nextLeft) <= 0.0) {
      if (Same(apex, left) || Turn(apex, right, nextLeft) > 0.0) {
        left = nextLeft;
        leftAt = i;
      } else {
        apex = right;
        apexAt = rightAt;
        if (!Same(points.back(), apex)) points.push_back(apex);
        left = apex;
        leftAt = apexAt;
        i = apexAt;
        continue;
      }
    }
  }
  if (!Same(points.back(), goal)) points.push_back(goal);
  return points;
}

}  // namespace atlas
