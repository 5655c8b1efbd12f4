/*
 * Cuts the subarea outlines into sides, takes away from each side the stretches that sides of
 * other subareas cover, and returns what remains as segments. NetworkWalls gathers the sides and
 * indexes their segments, so that a side is compared only with those the index reports near it.
 * Uncovered then sweeps the covered stretches from one end of the side to the other. Positions
 * along a side are fractions of its length until the free pieces become segments again.
 */
#include "paths/network_walls.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "paths/wall_index.h"

namespace atlas {

namespace {

// Sides this close to one line, in metres, lie against each other.
constexpr double kSameLine = 1e-7;
// Uncovered pieces shorter than this are rounding, not walls.
constexpr double kShortestWall = 1e-6;

struct Side {
  WallSegment segment;
  int owner = -1;
};

std::vector<Side> SidesOf(const SubareaSequence& subareas) {
  std::vector<Side> sides;
  for (std::size_t i = 0; i < subareas.size(); ++i) {
    const std::vector<Vec2>& v = subareas[i].vertices;
    for (std::size_t k = 0; k < v.size(); ++k) {
      const Vec2& a = v[k];
      const Vec2& b = v[(k + 1) % v.size()];
      // Repeated corners make no side, so the later divisions by a side's length do not meet a
      // zero.
      if (a != b) sides.push_back(Side{WallSegment(a, b - a), static_cast<int>(i)});
    }
  }
  return sides;
}

double DistanceToLine(const WallSegment& line, double length, const Vec2& p) {
  const Vec2 d = p - line.start;
  return std::fabs(line.direction.x * d.y - line.direction.y * d.x) / length;
}

// The parts of [0, 1] along `side` that no side of another subarea covers.
std::vector<std::pair<double, double>> Uncovered(const Side& side, const std::vector<Side>& sides,
                                                 const std::vector<int>& candidates) {
  const double length = side.segment.Length();
  std::vector<std::pair<double, double>> covered;
  for (int c : candidates) {
    const Side& other = sides[c];
    if (other.owner == side.owner) continue;
    if (DistanceToLine(side.segment, length, other.segment.start) > kSameLine ||
        DistanceToLine(side.segment, length, other.segment.End()) > kSameLine)
      continue;
    // The direction is not a unit vector, so the squared length turns the dot product into a
    // fraction. For a side from (0, 0) to (4, 0), another from (3, 0) to (1, 0) gives 12/16 and
    // 4/16, hence the swap below; the free pieces are [0, 0.25] and [0.75, 1].
    const auto along = [&](const Vec2& p) {
      return (p - side.segment.start).Dot(side.segment.direction.x, side.segment.direction.y) / (length * length);
    };
    double t0 = along(other.segment.start);
    double t1 = along(other.segment.End());
    if (t0 > t1) std::swap(t0, t1);
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (t1 > t0) covered.emplace_back(t0, t1);
  }
  std::sort(covered.begin(), covered.end());
  std::vector<std::pair<double, double>> free;
  double reached = 0.0;
  for (const auto& [t0, t1] : covered) {
    if (t0 > reached) free.emplace_back(reached, t0);
    // A stretch can end inside an earlier one: after (0, 0.8), the stretch (0.2, 0.5) must leave
    // the mark at 0.8.
    reached = std::max(reached, t1);
  }
  if (reached < 1.0) free.emplace_back(reached, 1.0);
  return free;
}

}  // namespace

std::vector<WallSegment> NetworkWalls(const SubareaSequence& subareas) {
  const std::vector<Side> sides = SidesOf(subareas);
  std::vector<WallSegment> segments;
  segments.reserve(sides.size());
  for (const Side& side : sides) segments.push_back(side.segment);
  // Built in the order of `sides`, because Uncovered uses the index's numbers to look up a side
  // and its owner.
  const WallIndex index(segments);
  std::vector<WallSegment> walls;
  std::vector<int> candidates;
  for (const Side& side : sides) {
    index.WallsNear(side.segment, kSameLine, candidates);
    const double length = side.segment.Length();
    for (const auto& [t0, t1] : Uncovered(side, sides, candidates)) {
      if ((t1 - t0) * length < kShortestWall) continue;
      walls.emplace_back(side.segment.start + side.segment.direction * t0, side.segment.direction * (t1 - t0));
    }
  }
  return walls;
}

}  // namespace atlas
