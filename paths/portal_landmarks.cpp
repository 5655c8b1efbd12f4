/*
 * Builds a table of travel times from a few chosen portals to the others, and turns it into
 * per-landmark distances to a goal. Of links the portals that share a subarea by the time their
 * gap takes, then runs Spread once per landmark, each run also deciding where the next landmark
 * goes. GoalDistances reads that table for one goal and fills the vector that Bound takes, so it
 * must run before Bound for each new goal.
 */
#include "paths/portal_landmarks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "paths/wall_index.h"

namespace atlas {

namespace {

double Distance(const Vec2& a, const Vec2& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool Cross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  const auto side = [](const Vec2& p, const Vec2& q, const Vec2& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  // Strict signs on both tests: segments that only touch or lie on one line do not count as
  // crossing, and SegmentGap gets its zero for them from the end points.
  const double s1 = side(a, b, c);
  const double s2 = side(a, b, d);
  const double s3 = side(c, d, a);
  const double s4 = side(c, d, b);
  return ((s1 > 0.0 && s2 < 0.0) || (s1 < 0.0 && s2 > 0.0)) && ((s3 > 0.0 && s4 < 0.0) || (s3 < 0.0 && s4 > 0.0));
}

// Seconds from `source` to every portal over the gaps, -1 for none.
std::vector<double> Spread(int source, int portalCount, const std::vector<std::vector<std::pair<int, double>>>& gaps) {
  std::vector<double> distance(portalCount, std::numeric_limits<double>::infinity());
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  distance[source] = 0.0;
  open.emplace(0.0, source);
  while (!open.empty()) {
    const auto [d, p] = open.top();
    open.pop();
    // A portal is pushed again whenever its distance drops, so older entries with a larger
    // distance are passed over here. Portals never reached keep infinity.
    if (d > distance[p]) continue;
    for (const auto& [q, gap] : gaps[p]) {
      if (d + gap < distance[q]) {
        distance[q] = d + gap;
        open.emplace(distance[q], q);
      }
    }
  }
  return distance;
}

}  // namespace

double SegmentGap(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  // Without a crossing, the smallest distance is attained at an end of one of the segments, so
  // four point-to-segment distances suffice.
  if (Cross(a, b, c, d)) return 0.0;
  const WallSegment ab(a, b - a);
  const WallSegment cd(c, d - c);
  return std::min({Distance(c, NearestPointOn(ab, c)), Distance(d, NearestPointOn(ab, d)),
                   Distance(a, NearestPointOn(cd, a)), Distance(b, NearestPointOn(cd, b))});
}

PortalLandmarks PortalLandmarks::Of(const std::vector<Portal>& portals, const std::vector<int>& exitStart,
                                    const std::vector<PortalExit>& exits, double fastestSpeed) {
  PortalLandmarks landmarks;
  const int portalCount = static_cast<int>(portals.size());
  // The negated test also turns away a NaN speed. With a count of 0, Bound has no landmark to look
  // at and returns 0.
  if (portalCount == 0 || !(fastestSpeed > 0.0) || !std::isfinite(fastestSpeed)) return landmarks;
  // The gaps between the exits of each subarea, both ways.
  std::vector<std::vector<std::pair<int, double>>> gaps(portalCount);
  for (std::size_t s = 0; s + 1 < exitStart.size(); ++s) {
    for (int i = exitStart[s]; i < exitStart[s + 1]; ++i) {
      for (int j = i + 1; j < exitStart[s + 1]; ++j) {
        const double gap = SegmentGap(exits[i].low, exits[i].high, exits[j].low, exits[j].high) / fastestSpeed;
        gaps[exits[i].portal].emplace_back(exits[j].portal, gap);
        gaps[exits[j].portal].emplace_back(exits[i].portal, gap);
      }
    }
  }
  // Farthest first: each new landmark the portal farthest from those chosen, among those
  // reached; a portal of the first passable exit starts.
  landmarks.count = std::min(kLandmarks, portalCount);
  std::vector<std::vector<double>> spreads;
  std::vector<double> nearest(portalCount, std::numeric_limits<double>::infinity());
  int next = exits.empty() ? 0 : exits.front().portal;
  for (int l = 0; l < landmarks.count; ++l) {
    spreads.push_back(Spread(next, portalCount, gaps));
    // With gaps of 2 s and 3 s along a chain of portals 0, 1, 2, starting at 0 gives 0, 2, 5 and
    // picks portal 2; its spread 5, 3, 0 lowers `nearest` to 0, 2, 0, so portal 1 follows.
    for (int p = 0; p < portalCount; ++p) nearest[p] = std::min(nearest[p], spreads.back()[p]);
    int farthest = -1;
    for (int p = 0; p < portalCount; ++p)
      if (std::isfinite(nearest[p]) && (farthest < 0 || nearest[p] > nearest[farthest])) farthest = p;
    // Every reached portal is already at no distance from a landmark, so another would add
    // nothing. The count must match the spreads made, since the table below is sized by it.
    if (farthest < 0 || nearest[farthest] == 0.0) {
      landmarks.count = l + 1;
      break;
    }
    next = farthest;
  }
  landmarks.distances.assign(static_cast<std::size_t>(portalCount) * landmarks.count, 0.0);
  for (int p = 0; p < portalCount; ++p)
    for (int l = 0; l < landmarks.count; ++l)
      landmarks.distances[static_cast<std::size_t>(p) * landmarks.count + l] = spreads[l][p];
  return landmarks;
}

void PortalLandmarks::GoalDistances(const std::vector<int>& goalPortals, const std::vector<double>& gaps,
                                    std::vector<double>& toGoal) const {
  toGoal.assign(count, std::numeric_limits<double>::infinity());
  for (std::size_t k = 0; k < goalPortals.size(); ++k) {
    const double* from = distances.data() + static_cast<std::size_t>(goalPortals[k]) * count;
    // The two input vectors run in step. Distances of 4 s and 7 s with gaps of 2 s and 0.5 s give
    // min(6, 7.5) = 6; without goal portals the entry stays infinite.
    for (int l = 0; l < count; ++l) toGoal[l] = std::min(toGoal[l], from[l] + gaps[k]);
  }
}

}  // namespace atlas
