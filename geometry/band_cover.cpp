#include "geometry/band_cover.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace atlas {

namespace {

// The least clearance of every decision, in metres: the crossing test's rounding stays below
// 1e-11 at kMaxMagnitude.
constexpr double kClearance = 1e-7;
// Hiding walls rise at most this much in v per unit of u, so that a vertical gap to their line
// is at least 1 / sqrt(1 + kSteepness^2) of itself across it.
constexpr double kSteepness = 4.0;
// Points and hiding walls keep this many `room`s from the wall and from each other in v.
constexpr double kRise = 10.0;

}  // namespace

// Proof sketch, with e = room: a cut that passes the squareness test leaves the point at u_s
// and meets the wall within e - 2 kClearance of u_s, at v below the rounding. A hiding wall C D
// (u_C < u_D, both ends at v in [kRise e + kClearance, H], slope at most kSteepness) spans
// [u_s - e, u_s + e] when u_s is in [u_C + e, u_D - e], so C and D lie at least kClearance on
// either side of the near-vertical cut, and for v_s >= H + kRise e + kClearance the cut's ends
// lie at least kClearance / sqrt(17) on either side of the wall's line: a proper crossing in
// exact arithmetic and in the rounded test. At a joint V of C V and V D, a cut from u_s within
// e of u_V either passes within 1e-8 of V (a graph point closer than 1e-6 to the cut, strictly
// inside it: rejected) or has V clearly on one side, and then crosses C V or V D as above; the
// lines of the two walls may run on past V by 2e at slope kSteepness, which the kRise e of
// room absorbs.
void BandCover::Reset(const WallSegment& wall, double bandWidening, int side) {
  origin = wall.start;
  length = wall.Length();
  widening = bandWidening;
  unit = wall.direction / length;
  normal = Vec2(-unit.y, unit.x) * static_cast<double>(side);
  room = widening + 2.0 * kClearance;
  shades.clear();
  joints.clear();
  waiting.clear();
  nextClear = INFINITY;
  covered.clear();
}

void BandCover::AddWall(const WallSegment& other, bool startIsPoint, bool endIsPoint) {
  Vec2 left = other.start, right = other.End();
  Vec2 a = Local(left), b = Local(right);
  if (b.x < a.x) {
    std::swap(left, right);
    std::swap(a, b);
    std::swap(startIsPoint, endIsPoint);
  }
  const double span = b.x - a.x, rise = std::fabs(b.y - a.y);
  const double bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  if (!(span >= 4.0 * room && rise <= kSteepness * span && bottom >= kRise * room + kClearance)) return;
  // A wall beside the band hides none of its points, nor joins a wall that does.
  if (b.x < -widening - room || a.x > length + widening + room) return;
  AddShade({a.x + room, b.x - room, top + kRise * room + kClearance});
  if (startIsPoint && a.x >= -widening - room) AddJoint({left, a.x, top, true});
  if (endIsPoint && b.x <= length + widening + room) AddJoint({right, b.x, top, false});
}

void BandCover::AddShade(const Shade& shade) {
  shades.push_back(shade);
  waiting.push_back(static_cast<int>(shades.size()) - 1);
  nextClear = std::min(nextClear, shade.clear);
}

void BandCover::AddJoint(const Joint& joint) {
  // Two walls meeting at one point give it the same u; `joints` stays sorted by u.
  auto known = std::lower_bound(joints.begin(), joints.end(), joint.u, [](const Joint& j, double u) { return j.u < u; });
  for (; known != joints.end() && known->u == joint.u; ++known) {
    if (known->position == joint.position && known->isLeft != joint.isLeft) {
      AddShade({joint.u - room, joint.u + room, std::max(known->top, joint.top) + kRise * room + kClearance});
    }
  }
  joints.insert(known, joint);
}

bool BandCover::Hides(const Vec2& local) const {
  for (const Shade& shade : shades) {
    if (local.x >= shade.low && local.x <= shade.high && local.y >= shade.clear) return true;
  }
  return false;
}

bool BandCover::HidesAllFrom(double height) {
  if (height >= nextClear) {
    nextClear = INFINITY;
    size_t kept = 0;
    for (int i : waiting) {
      if (shades[i].clear <= height) {
        Cover(shades[i].low, shades[i].high);
      } else {
        nextClear = std::min(nextClear, shades[i].clear);
        waiting[kept++] = i;
      }
    }
    waiting.resize(kept);
  }
  for (const std::pair<double, double>& part : covered) {
    if (part.first <= -widening && part.second >= length + widening) return true;
  }
  return false;
}

// Joins [low, high] into the sorted, disjoint closed intervals of `covered`.
void BandCover::Cover(double low, double high) {
  if (!(low <= high)) return;
  joined.clear();
  bool placed = false;
  for (const std::pair<double, double>& part : covered) {
    if (part.second < low) {
      joined.push_back(part);
    } else if (part.first > high) {
      if (!placed) joined.emplace_back(low, high);
      placed = true;
      joined.push_back(part);
    } else {
      low = std::min(low, part.first);
      high = std::max(high, part.second);
    }
  }
  if (!placed) joined.emplace_back(low, high);
  covered.swap(joined);
}

}  // namespace atlas
