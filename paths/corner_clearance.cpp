#include "paths/corner_clearance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace atlas {

namespace {

// Rounds of pushing: each halves the angle a stretch spans round a corner.
constexpr int kRounds = 5;
// A new bend keeps this much more than the radius from its corner.
constexpr double kMargin = 1e-6;
// A stretch this little inside the radius is close enough.
constexpr double kTolerance = 1e-4;

// (a - b).Length() written out, so that it inlines: the tests measure a distance per corner
// and per wall they look at.
double Distance(const Vec2& a, const Vec2& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

int CellIndex(double value, double origin, double size, int count) {
  return static_cast<int>(std::clamp(std::floor((value - origin) / size), 0.0, static_cast<double>(count - 1)));
}

// The corner the stretch from `a` to `b` passes nearest, when it does so inside the radius, and
// the stretch's point nearest it: the cells of each row within the radius of the stretch.
int CornerInside(const Vec2& a, const Vec2& b, const CornerGrid& grid, double radius, Vec2& passing) {
  if (grid.columns == 0) return -1;
  const WallSegment stretch(a, b - a);
  double nearest = radius - kTolerance;
  int found = -1;
  const int y0 = CellIndex(std::min(a.y, b.y) - radius, grid.origin.y, grid.cellSize, grid.rows);
  const int y1 = CellIndex(std::max(a.y, b.y) + radius, grid.origin.y, grid.cellSize, grid.rows);
  for (int y = y0; y <= y1; ++y) {
    const double low = grid.origin.y + y * grid.cellSize - radius;
    const double high = low + grid.cellSize + 2.0 * radius;
    double t0 = 0.0;
    double t1 = 1.0;
    if (a.y != b.y) {
      t0 = (low - a.y) / (b.y - a.y);
      t1 = (high - a.y) / (b.y - a.y);
      if (t0 > t1) std::swap(t0, t1);
      t0 = std::max(t0, 0.0);
      t1 = std::min(t1, 1.0);
      if (t0 > t1) continue;
    } else if (a.y < low || a.y > high) {
      continue;
    }
    const double xa = a.x + t0 * (b.x - a.x);
    const double xb = a.x + t1 * (b.x - a.x);
    const int x0 = CellIndex(std::min(xa, xb) - radius, grid.origin.x, grid.cellSize, grid.columns);
    const int x1 = CellIndex(std::max(xa, xb) + radius, grid.origin.x, grid.cellSize, grid.columns);
    for (int x = x0; x <= x1; ++x) {
      const int cell = y * grid.columns + x;
      for (int k = grid.cellStart[cell]; k < grid.cellStart[cell + 1]; ++k) {
        const Vec2& end = grid.corners[k];
        const Vec2 on = NearestPointOn(stretch, end);
        const double d = Distance(on, end);
        if (d < nearest && d > 0.0) {
          nearest = d;
          passing = on;
          found = k;
        }
      }
    }
  }
  return found;
}

// Whether `bend`, the radius off corner k, keeps the radius from every wall: the distances as
// WallIndex::Nearest measures them, over the only walls that can come that near.
bool ClearOfWalls(const Vec2& bend, int k, const CornerGrid& grid, const std::vector<WallSegment>& walls,
                  double radius) {
  for (int n = grid.nearStart[k]; n < grid.nearStart[k + 1]; ++n) {
    const Vec2 q = NearestPointOn(walls[grid.near[n]], bend);
    if (Distance(q, bend) < radius) return false;
  }
  return true;
}

// The end points of the walls where the free space wraps round more than half a turn: a
// wall's free end, a corner jutting into the free space, or where more than two walls meet.
// Only there can a stretch whose ends keep the radius from the walls come nearer: its distance
// to a straight wall is least at one of its ends, and in a corner the free space turns into,
// every point near the corner is as near one of its walls.
std::vector<Vec2> JuttingCorners(const std::vector<WallSegment>& walls, const CornerGrid::IsFree& free) {
  // The ends, each with the direction along its wall away from it.
  std::vector<std::pair<std::pair<double, double>, Vec2>> ends;
  ends.reserve(2 * walls.size());
  for (const WallSegment& wall : walls) {
    ends.push_back({{wall.start.x, wall.start.y}, wall.direction});
    ends.push_back({{wall.End().x, wall.End().y}, -wall.direction});
  }
  std::sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Vec2> jutting;
  for (std::size_t i = 0; i < ends.size();) {
    std::size_t j = i;
    while (j < ends.size() && ends[j].first == ends[i].first) ++j;
    const Vec2 corner(ends[i].first.first, ends[i].first.second);
    bool juts = j - i != 2;
    if (!juts) {
      Vec2 u = ends[i].second;
      Vec2 w = ends[i + 1].second;
      u.Normalise();
      w.Normalise();
      Vec2 between = u + w;
      // Walls in one line: a straight stretch of wall, no corner.
      if (between.Length() > 1e-9) {
        between.Normalise();
        // Free inside the narrower angle: a corner the free space turns into.
        juts = !free(corner + between * 1e-6);
      }
    }
    if (juts) jutting.push_back(corner);
    i = j;
  }
  return jutting;
}

}  // namespace

CornerGrid CornerGrid::Of(const WallIndex& walls, double radius, const IsFree& free) {
  CornerGrid grid;
  const std::vector<Vec2> ends = JuttingCorners(walls.Walls(), free);
  if (ends.empty()) return grid;
  Vec2 low = ends.front();
  Vec2 high = ends.front();
  for (const Vec2& e : ends) {
    low = Vec2(std::min(low.x, e.x), std::min(low.y, e.y));
    high = Vec2(std::max(high.x, e.x), std::max(high.y, e.y));
  }
  // Cells about the radius wide, and no more than a few million of them.
  const double width = std::max(high.x - low.x, 1e-9);
  const double height = std::max(high.y - low.y, 1e-9);
  grid.cellSize = std::max({radius, std::sqrt(width * height / 4.0e6), 1e-6});
  grid.origin = low;
  grid.columns = std::max(1, static_cast<int>(std::ceil(width / grid.cellSize)));
  grid.rows = std::max(1, static_cast<int>(std::ceil(height / grid.cellSize)));
  const auto cellOf = [&](const Vec2& p) {
    return CellIndex(p.y, grid.origin.y, grid.cellSize, grid.rows) * grid.columns +
           CellIndex(p.x, grid.origin.x, grid.cellSize, grid.columns);
  };
  grid.cellStart.assign(static_cast<std::size_t>(grid.columns) * grid.rows + 1, 0);
  for (const Vec2& e : ends) ++grid.cellStart[cellOf(e) + 1];
  for (std::size_t c = 0; c + 1 < grid.cellStart.size(); ++c) grid.cellStart[c + 1] += grid.cellStart[c];
  grid.corners.resize(ends.size());
  std::vector<int> filled(grid.cellStart.begin(), grid.cellStart.end() - 1);
  for (const Vec2& e : ends) grid.corners[filled[cellOf(e)]++] = e;
  // A wall within the radius of a bend lies within twice the radius and the margin of its
  // corner; the slack covers the rounding of both distances.
  const double reach = 2.0 * radius + kMargin + 1e-6;
  grid.nearStart.reserve(grid.corners.size() + 1);
  grid.nearStart.push_back(0);
  std::vector<int> found;
  for (const Vec2& corner : grid.corners) {
    walls.WallsNear(WallSegment(corner, Vec2(0.0, 0.0)), reach, found);
    for (int w : found)
      if (Distance(NearestPointOn(walls.Walls()[w], corner), corner) <= reach) grid.near.push_back(w);
    grid.nearStart.push_back(static_cast<int>(grid.near.size()));
  }
  return grid;
}

std::vector<Vec2> KeepClearOfCorners(std::vector<Vec2> points, const CornerGrid& corners, const WallIndex& walls,
                                     double radius) {
  if (points.size() < 2 || !(radius > 0.0)) return points;
  struct Stretch {
    Vec2 to;
    int depth = 0;
  };
  std::vector<Vec2> kept{points.front()};
  std::vector<Stretch> ahead;
  // Each stretch, and the halves of one pushed off a corner, in order along the way.
  for (std::size_t k = 1; k < points.size(); ++k) {
    ahead.assign(1, Stretch{points[k], 0});
    while (!ahead.empty()) {
      const Stretch next = ahead.back();
      const Vec2 a = kept.back();
      Vec2 passing;
      const int near = next.depth < kRounds ? CornerInside(a, next.to, corners, radius, passing) : -1;
      if (near >= 0) {
        const Vec2& corner = corners.corners[near];
        const Vec2 away = (passing - corner) / (passing - corner).Length();
        const Vec2 bend = corner + away * (radius + kMargin);
        if (ClearOfWalls(bend, near, corners, walls.Walls(), radius) && bend != a && bend != next.to) {
          // First the half up to the new bend, then the rest.
          ahead.back().depth = next.depth + 1;
          ahead.push_back(Stretch{bend, next.depth + 1});
          continue;
        }
      }
      kept.push_back(next.to);
      ahead.pop_back();
    }
  }
  return kept;
}

}  // namespace atlas
