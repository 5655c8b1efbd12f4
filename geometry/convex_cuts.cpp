// The perpendicular cuts of the decomposition: from graph points onto the walls they face.
#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/convex_decomposer.h"

namespace atlas {

namespace {

constexpr double kSamePoint = 1e-6;
// A cut meets its wall at a right angle when the unnormalised dot product stays within this.
constexpr double kSquare = 1e-7;
// The indexes are asked for twice the distance that is tested, which rounds.
constexpr double kNearReach = 2.0 * kSamePoint;
// Two segments that cross come closer than this; the crossing test rounds far less.
constexpr double kCrossReach = 1e-6;
// Below this length the band of points square to a wall is wide: such walls face every point.
constexpr double kShortWall = 1e-3;

}  // namespace

void ConvexDecomposer::AddCuts(const std::vector<WallSegment>& walls) {
  for (const WallSegment& cut : ThinCrossingCuts(CutCandidates(walls))) AddSegment(cut, CutEdge);
}

std::vector<WallSegment> ConvexDecomposer::CutCandidates(const std::vector<WallSegment>& walls) {
  CatchUpIndexes();
  SegmentGrid wallGrid(frame);
  for (int j = 0; j < static_cast<int>(walls.size()); ++j) wallGrid.Add(j, walls[j]);
  // The test of a pair changes nothing, so the pairs are tested wall by wall and only the
  // candidates are put in point then wall order.
  std::vector<std::pair<std::pair<int, int>, WallSegment>> kept;
  for (const auto& [s, j] : PointsFacingWalls(walls)) {
    const Vec2 from = points[s].position;
    const WallSegment cut = walls[j].ShortestConnection(from.x, from.y, 0.0);
    if (IsCutCandidate(s, walls, wallGrid, j, cut)) kept.push_back({{s, j}, cut});
  }
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<WallSegment> candidates;
  for (const auto& entry : kept) candidates.push_back(entry.second);
  return candidates;
}

// The (point, wall) pairs, wall by wall, whose connection may be square to the wall. A connection that reaches the wall beyond an end runs to that end point, and its dot
// product with the wall is the point's distance past the end times the wall's length; past
// kSquare / length (with a margin for rounding) it fails the squareness test. So only the
// points in the band across the wall, widened by that much, can pass.
std::vector<std::pair<int, int>> ConvexDecomposer::PointsFacingWalls(const std::vector<WallSegment>& walls) const {
  std::vector<std::pair<int, int>> pairs;
  for (int j = 0; j < static_cast<int>(walls.size()); ++j) {
    const double length = walls[j].Length();
    const bool placed = std::isfinite(walls[j].start.x) && std::isfinite(walls[j].start.y) && std::isfinite(length);
    if (!placed || !(length >= kShortWall)) {
      for (int s = 0; s < static_cast<int>(points.size()); ++s) pairs.emplace_back(s, j);
      continue;
    }
    const double widening = 3.0 * kSquare / length + kSamePoint;
    const Vec2 unit = walls[j].direction / length;
    const Vec2& start = walls[j].start;
    for (int s : pointIndex.InBand(start, unit, -widening, length + widening)) {
      // The band's cells hold points beside it too; kSamePoint in the widening covers the
      // rounding of this projection. A point that is not finite is left to the exact test.
      const Vec2 offset = points[s].position - start;
      const double along = offset.Dot(unit.x, unit.y);
      if (std::isfinite(along) && (along < -widening || along > length + widening)) continue;
      pairs.emplace_back(s, j);
    }
  }
  return pairs;
}

bool ConvexDecomposer::IsCutCandidate(int from, const std::vector<WallSegment>& walls, const SegmentGrid& wallGrid,
                                      int wall, const WallSegment& cut) {
  if (cut.Length() == 0.0) return false;
  const WallSegment& target = walls[wall];
  if (std::fabs(cut.direction.Dot(target.direction.x, target.direction.y)) > kSquare) return false;
  const Vec2 foot = cut.End();
  // The tests below only reject, so they run cheapest and likeliest first: a crossing wall.
  if (wallGrid.AnyCrossing(cut, kCrossReach, [&](int l) { return l != wall && cut.Crosses(walls[l]); })) return false;
  // The foot is an existing point: AddPoint only finds it, and no point is added here.
  if (HasPoint(foot) && HasEdge(from, AddPoint(foot, 1))) return false;
  // A cut through another point would be two cuts; the one from that point is found on its own.
  return !pointIndex.AnyNear(cut, kNearReach, [&](int d) {
    const Vec2& p = points[d].position;
    return d != from && cut.ShortestConnection(p.x, p.y, 0.0).Length() < kSamePoint && p != foot;
  });
}

std::vector<WallSegment> ConvexDecomposer::ThinCrossingCuts(const std::vector<WallSegment>& candidates) const {
  SegmentGrid grid(frame);
  for (int m = 0; m < static_cast<int>(candidates.size()); ++m) grid.Add(m, candidates[m]);
  std::vector<WallSegment> survivors;
  for (int m = 0; m < static_cast<int>(candidates.size()); ++m) {
    const WallSegment& cut = candidates[m];
    const bool dropped = grid.AnyCrossing(cut, kCrossReach, [&](int n) {
      return n != m && cut.Crosses(candidates[n]) && cut.Length() >= candidates[n].Length();
    });
    if (!dropped) survivors.push_back(cut);
  }
  return survivors;
}

}  // namespace atlas
