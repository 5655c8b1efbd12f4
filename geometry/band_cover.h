// BandCover: the walls that hide, on one side of a wall, the graph points behind them from the
// cut pass: a cut from a hidden point onto the wall fails its exact tests, so it need not be
// tested, and once every point farther out is hidden the band need not be walked further.
//
// Works in the wall's own frame: u along the wall from its start, v away from the wall on the
// chosen side. A hiding wall lies clear of the wall, is not steep in that frame, and spans the
// u-range of a cut with room to spare; then a cut from a point beyond it that passes the
// squareness test crosses it properly, by a margin far above the rounding of the crossing test.
// At a joint of two hiding walls on a shared end point that is a graph point, a cut crosses one
// of them or passes so close to the joint that it runs through a graph point. Hiding is only
// claimed where these margins hold, so no cut that the exact tests would keep is ever hidden.
// The margins assume coordinates within kMaxMagnitude of the origin.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/wall_segment.h"

namespace atlas {

class BandCover {
 public:
  // Coordinates up to this size keep the rounding of every test far below the margins.
  static constexpr double kMaxMagnitude = 1e4;

  // Starts afresh with the band across `wall` (of length at least 1e-3), widened by
  // `widening` past both ends, on the side `side` (+1: left of the wall's direction, -1:
  // right). One object serves many walls, so that its lists keep their memory.
  void Reset(const WallSegment& wall, double widening, int side);

  // (u, v) of p in the wall's frame, v towards the chosen side.
  Vec2 Local(const Vec2& p) const {
    const Vec2 offset = p - origin;
    return Vec2(offset.Dot(unit.x, unit.y), offset.Dot(normal.x, normal.y));
  }
  // Takes `other` as a hiding wall when it qualifies; `startIsPoint` and `endIsPoint` say
  // whether its end points are exactly the positions of graph points.
  void AddWall(const WallSegment& other, bool startIsPoint, bool endIsPoint);
  // Whether the point at `local` (from Local) is hidden.
  bool Hides(const Vec2& local) const;
  // Whether every point of the band at least `height` out is hidden; asked with heights that
  // never decrease.
  bool HidesAllFrom(double height);
  // Calls visit(low, high) for the parts of the band's u-range, in order, that the last
  // HidesAllFrom did not find hidden: every point beyond that height whose u lies outside them
  // is hidden. The parts include the ends of the hidden ranges around them.
  template <typename Visit>
  void ForEachOpenPart(Visit visit) const {
    double from = -widening;
    const double to = length + widening;
    for (const std::pair<double, double>& part : covered) {
      if (part.second < from) continue;
      if (part.first > to) break;
      if (part.first > from) visit(from, part.first);
      from = std::max(from, part.second);
      if (from >= to) return;
    }
    visit(from, to);
  }

 private:
  // Points with u in [low, high] and v at least `clear` are hidden.
  struct Shade {
    double low = 0.0;
    double high = 0.0;
    double clear = 0.0;
  };
  // An end point of a hiding wall that is a graph point, for joining two shades.
  struct Joint {
    Vec2 position;
    double u = 0.0;
    double top = 0.0;
    // Whether it is the end of lower u of its wall.
    bool isLeft = false;
  };

  void AddShade(const Shade& shade);
  void AddJoint(const Joint& joint);
  void Cover(double low, double high);

  Vec2 origin;
  Vec2 unit;
  Vec2 normal;
  double length = 0.0;
  double widening = 0.0;
  // Room left around a cut: its squareness slack plus twice the clearance.
  double room = 0.0;
  std::vector<Shade> shades;
  // Sorted by u.
  std::vector<Joint> joints;
  // The shades not yet counted by HidesAllFrom, and the least clearance among them.
  std::vector<int> waiting;
  double nextClear = INFINITY;
  // The u-ranges of the counted shades, as sorted disjoint closed intervals.
  std::vector<std::pair<double, double>> covered;
  std::vector<std::pair<double, double>> joined;
};

}  // namespace atlas
