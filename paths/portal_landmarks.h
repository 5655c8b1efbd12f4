// PortalLandmarks: lower bounds on the walking time between any two portals, from a few
// landmark portals (the ALT estimate), so that the shortest-path search turns away early from
// rooms that lead nowhere.
//
// Between two portals of one subarea no walk is shorter than the gap between their clear
// parts at the fastest speed; the landmarks' distances over those gaps bound the walk between
// any two portals from below (the triangle inequality), and no step of the search costs less
// than the bound changes, so the estimate stays admissible and consistent.
//
//   const PortalLandmarks landmarks = PortalLandmarks::Of(portals, exitStart, exits, fastest);
//   const double atLeast = landmarks.Bound(goalDistances, portal);
#pragma once

#include <vector>

#include "paths/navigation_mesh.h"

namespace atlas {

class PortalLandmarks {
 public:
  // About this many landmarks, fewer on small networks.
  static constexpr int kLandmarks = 8;

  [[nodiscard]] static PortalLandmarks Of(const std::vector<Portal>& portals, const std::vector<int>& exitStart,
                                          const std::vector<PortalExit>& exits, double fastestSpeed);

  [[nodiscard]] int Count() const { return count; }
  // The bound from every landmark to the goal, worked out once per search: the goal is reached
  // from the portals `goalExits` of its subarea, each `gaps[k]` seconds away at least.
  void GoalDistances(const std::vector<int>& goalPortals, const std::vector<double>& gaps,
                     std::vector<double>& toGoal) const;
  // A lower bound on the seconds from `portal` to the goal whose GoalDistances are `toGoal`.
  [[nodiscard]] double Bound(const std::vector<double>& toGoal, int portal) const {
    double best = 0.0;
    const double* mine = distances.data() + static_cast<std::size_t>(portal) * count;
    for (int l = 0; l < count; ++l) {
      const double d = toGoal[l] - mine[l];
      best = d > best ? d : (-d > best ? -d : best);
    }
    return best;
  }

 private:
  int count = 0;
  std::vector<double> distances;  // [portal * count + landmark]; infinite where not connected
};

// The smallest distance between the segments a-b and c-d.
[[nodiscard]] double SegmentGap(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);

}  // namespace atlas
