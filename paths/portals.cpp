#include "paths/portals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <utility>

namespace atlas {

namespace {

// Links closer than this along their line touch.
constexpr double kTouching = 1e-7;
// A clear point keeps this much more than the radius, so that rounding never takes it under.
constexpr double kClearanceMargin = 1e-6;

using Interval = std::pair<double, double>;

// The parameters t (metres along the unit `u` from `a`) where the point lies within `radius` of
// the disc's centre `c`; false when nowhere.
bool NearDisc(const Vec2& a, const Vec2& u, const Vec2& c, double radius, Interval& near) {
  const Vec2 w = a - c;
  const double b = u.Dot(w.x, w.y);
  const double discriminant = b * b - w.Dot(w.x, w.y) + radius * radius;
  if (!(discriminant > 0.0)) return false;
  const double root = std::sqrt(discriminant);
  near = Interval(-b - root, -b + root);
  return true;
}

// Clips t to where lo <= offset + slope * t <= hi; false when nowhere.
bool Clip(double offset, double slope, double lo, double hi, Interval& t) {
  if (slope == 0.0) return offset >= lo && offset <= hi;
  double t0 = (lo - offset) / slope;
  double t1 = (hi - offset) / slope;
  if (t0 > t1) std::swap(t0, t1);
  t.first = std::max(t.first, t0);
  t.second = std::min(t.second, t1);
  return t.first < t.second;
}

// Where the line a + t u comes within `radius` of `wall`: a capsule, so one interval.
bool NearWall(const Vec2& a, const Vec2& u, const WallSegment& wall, double radius, Interval& near) {
  const double inf = std::numeric_limits<double>::infinity();
  Interval all(inf, -inf);
  Interval part;
  if (NearDisc(a, u, wall.start, radius, part)) all = part;
  if (NearDisc(a, u, wall.End(), radius, part))
    all = Interval(std::min(all.first, part.first), std::max(all.second, part.second));
  const double length = wall.Length();
  if (length > 0.0) {
    const Vec2 v = wall.direction / length;
    const Vec2 n(-v.y, v.x);
    const Vec2 d = a - wall.start;
    Interval strip(-inf, inf);
    if (Clip(d.Dot(v.x, v.y), u.Dot(v.x, v.y), 0.0, length, strip) &&
        Clip(d.Dot(n.x, n.y), u.Dot(n.x, n.y), -radius, radius, strip))
      all = Interval(std::min(all.first, strip.first), std::max(all.second, strip.second));
  }
  if (!(all.first < all.second)) return false;
  near = all;
  return true;
}

// All links between each pair of positions, both ways, keyed by the pair.
std::map<std::pair<int, int>, std::vector<WallSegment>> LinksByPair(const SubareaList& network) {
  const SubareaSequence& subareas = network.Subareas();
  const LinkIndex& index = network.LinksByPosition();
  std::map<std::pair<int, int>, std::vector<WallSegment>> pairs;
  for (int i = 0; i < static_cast<int>(subareas.size()); ++i) {
    for (int k = index.outStart[i]; k < index.outStart[i + 1]; ++k) {
      const int j = index.out[k].position;
      if (j == i) continue;
      std::vector<WallSegment>& borders = pairs[{std::min(i, j), std::max(i, j)}];
      for (const SubareaLink& link : subareas[i].links)
        if (link.id == subareas[j].Id()) borders.push_back(link.border);
    }
  }
  return pairs;
}

// The stretches of the line through `start` along the unit `u` that sides of `subarea` cover,
// as parameters in metres.
std::vector<Interval> SidesAlong(const Subarea& subarea, const Vec2& start, const Vec2& u) {
  std::vector<Interval> covered;
  const std::vector<Vec2>& v = subarea.vertices;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const Vec2& a = v[k];
    const Vec2& b = v[(k + 1) % v.size()];
    const auto off = [&](const Vec2& p) { return std::fabs(u.x * (p.y - start.y) - u.y * (p.x - start.x)); };
    if (off(a) > kTouching || off(b) > kTouching) continue;
    const double t0 = (a - start).Dot(u.x, u.y);
    const double t1 = (b - start).Dot(u.x, u.y);
    covered.emplace_back(std::min(t0, t1), std::max(t0, t1));
  }
  return covered;
}

// `intervals` sorted and joined where they touch.
std::vector<Interval> Joined(std::vector<Interval> intervals) {
  std::sort(intervals.begin(), intervals.end());
  std::vector<Interval> runs;
  for (const Interval& i : intervals) {
    if (!runs.empty() && i.first <= runs.back().second + kTouching) {
      runs.back().second = std::max(runs.back().second, i.second);
    } else {
      runs.push_back(i);
    }
  }
  return runs;
}

// Where both interval lists cover the line.
std::vector<Interval> Common(const std::vector<Interval>& a, const std::vector<Interval>& b) {
  std::vector<Interval> common;
  for (const Interval& x : a)
    for (const Interval& y : b)
      if (std::min(x.second, y.second) > std::max(x.first, y.first))
        common.emplace_back(std::max(x.first, y.first), std::min(x.second, y.second));
  return common;
}

// The border the robot may cross between `a` and `b`: the longest run of their links'
// borders, widened over the rest of the outline the two share along it. A shared side too
// short to carry a link of its own is still free space between the two.
WallSegment JoinedBorder(const std::vector<WallSegment>& borders, const Subarea& a, const Subarea& b) {
  const WallSegment& first = borders.front();
  const double length = first.Length();
  if (!(length > 0.0)) return first;
  const Vec2 u = first.direction / length;
  std::vector<Interval> links;
  for (const WallSegment& border : borders) {
    const double t0 = (border.start - first.start).Dot(u.x, u.y);
    const double t1 = (border.End() - first.start).Dot(u.x, u.y);
    links.emplace_back(std::min(t0, t1), std::max(t0, t1));
  }
  links = Joined(links);
  Interval best = links.front();
  for (const Interval& run : links)
    if (run.second - run.first > best.second - best.first) best = run;
  std::vector<Interval> all = Common(Joined(SidesAlong(a, first.start, u)), Joined(SidesAlong(b, first.start, u)));
  all.push_back(best);
  for (const Interval& run : Joined(all)) {
    if (run.first <= best.first + kTouching && run.second >= best.second - kTouching) {
      best = run;
      break;
    }
  }
  return WallSegment(first.start + u * best.first, u * (best.second - best.first));
}

}  // namespace

bool ClearPart(const WallSegment& border, const WallIndex& walls, double radius, double& from, double& to) {
  const double length = border.Length();
  if (!(length > 0.0)) return false;
  const Vec2 u = border.direction / length;
  const double reach = std::max(radius, 0.0) + kClearanceMargin;
  std::vector<int> near;
  walls.WallsNear(border, reach, near);
  std::vector<Interval> blocked;
  Interval part;
  for (int w : near)
    if (NearWall(border.start, u, walls.Walls()[w], reach, part)) blocked.push_back(part);
  std::sort(blocked.begin(), blocked.end());
  // The longest stretch of [0, length] outside every blocked interval.
  bool found = false;
  double reached = 0.0;
  const auto consider = [&](double a, double b) {
    if (b >= a && (!found || b - a > to - from)) {
      from = a;
      to = b;
      found = true;
    }
  };
  for (const Interval& b : blocked) {
    if (b.first > reached) consider(reached, std::min(b.first, length));
    reached = std::max(reached, b.second);
    if (reached >= length) break;
  }
  if (reached <= length) consider(reached, length);
  return found;
}

std::vector<Portal> MakePortals(const SubareaList& network, const WallIndex& walls, double radius) {
  std::vector<Portal> portals;
  for (const auto& [pair, borders] : LinksByPair(network)) {
    if (borders.empty()) continue;
    Portal portal;
    portal.sideA = pair.first;
    portal.sideB = pair.second;
    portal.border = JoinedBorder(borders, network.Subareas()[pair.first], network.Subareas()[pair.second]);
    double from = 0.0;
    double to = 0.0;
    portal.passable = ClearPart(portal.border, walls, radius, from, to);
    const double length = portal.border.Length();
    const Vec2 u = length > 0.0 ? portal.border.direction / length : Vec2();
    portal.low = portal.border.start + u * from;
    portal.high = portal.border.start + u * to;
    portal.node = (portal.low + portal.high) * 0.5;
    portals.push_back(portal);
  }
  return portals;
}

}  // namespace atlas
