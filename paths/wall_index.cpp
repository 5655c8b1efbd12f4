/*
 * Answers nearest-point, neighbourhood and ray queries over a fixed set of walls without testing
 * each wall. The constructor sizes a grid to the walls and packs the cells' wall lists into one
 * array, `cells`, with `cellStart` marking where each list begins. Queries turn coordinates into
 * cells through `Column` and `Row`, which clamp to the grid, and then read the lists. A wall is
 * listed in each cell its box meets, so queries must cope with meeting it more than once. After
 * construction nothing here changes the index.
 */
#include "paths/wall_index.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace atlas {

namespace {

// Bounds width * height / cellSize² before the counts are rounded up: an extent of 2000 by 2000 m
// gives cells of at least 1 m.
constexpr double kMaxCells = 4.0e6;

struct Box {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

Box BoxOf(const WallSegment& s, double reach) {
  const Vec2 e = s.End();
  return Box{std::min(s.start.x, e.x) - reach, std::min(s.start.y, e.y) - reach, std::max(s.start.x, e.x) + reach,
             std::max(s.start.y, e.y) + reach};
}

bool Finite(const WallSegment& s) {
  return std::isfinite(s.start.x) && std::isfinite(s.start.y) && std::isfinite(s.direction.x) &&
         std::isfinite(s.direction.y);
}

// The parameter along the ray (origin + t * direction) where it meets `wall`, when it does.
bool RayMeets(const Vec2& origin, const Vec2& direction, const WallSegment& wall, double& t) {
  // Solves origin + t * direction = wall.start + u * wall.direction by cross products. From (0, 0)
  // along (1, 0), a wall starting at (3, -1) with direction (0, 2) gives denominator 2, t = 3 and
  // u = 0.5. Zero means parallel, or a wall of no length. `t` may be written even when the result
  // is false, so read it only on true.
  const double denominator = direction.x * wall.direction.y - direction.y * wall.direction.x;
  const Vec2 d = wall.start - origin;
  if (denominator == 0.0) {
    // Along the wall's own line: met where the nearer end of the wall lies ahead.
    if (d.x * direction.y - d.y * direction.x != 0.0) return false;
    const double a = d.Dot(direction.x, direction.y);
    const double b = (wall.End() - origin).Dot(direction.x, direction.y);
    if (std::max(a, b) < 0.0) return false;
    // The dot products are distances along the ray because `direction` is a unit vector. An origin
    // between the ends, say a = -1 and b = 2, gives 0.
    t = std::max(0.0, std::min(a, b));
    return true;
  }
  t = (d.x * wall.direction.y - d.y * wall.direction.x) / denominator;
  const double u = (d.x * direction.y - d.y * direction.x) / denominator;
  return t >= 0.0 && u >= 0.0 && u <= 1.0;
}

}  // namespace

WallIndex::WallIndex(std::vector<WallSegment> segments) : walls(std::move(segments)) {
  // Wall numbers in every result are positions after this removal, so look them up in `Walls()`,
  // not in the list passed in.
  walls.erase(std::remove_if(walls.begin(), walls.end(), [](const WallSegment& s) { return !Finite(s); }), walls.end());
  // Leaves `columns` and `rows` at 0, which `Column` and `Row` cannot clamp to; hence each query
  // tests for no walls first.
  if (walls.empty()) return;
  Box all = BoxOf(walls.front(), 0.0);
  double totalLength = 0.0;
  for (const WallSegment& wall : walls) {
    const Box b = BoxOf(wall, 0.0);
    all = Box{std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    totalLength += wall.Length();
  }
  const double width = std::max(all.x1 - all.x0, 1e-9);
  const double height = std::max(all.y1 - all.y0, 1e-9);
  // Cells about as long as a wall on average, so that a wall meets a few cells and a cell holds
  // a few walls.
  const double average = totalLength / static_cast<double>(walls.size());
  // The last bound keeps the size above zero when all walls are single points.
  cellSize = std::max({average, std::sqrt(width * height / kMaxCells), 1e-6});
  origin = Vec2(all.x0, all.y0);
  columns = std::max(1, static_cast<int>(std::ceil(width / cellSize)));
  rows = std::max(1, static_cast<int>(std::ceil(height / cellSize)));
  // One entry more than there are cells, so that `CellEnd` of the last cell has one to read.
  cellStart.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) + 1, 0);
  // The first pass counts walls per cell, the second writes them. Counts are kept one place on, so
  // the running sum turns them into starts: counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0,
  // 2, 2, 5. Both passes must visit the same cells.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> filled;
    if (pass == 1) {
      for (std::size_t c = 0; c + 1 < cellStart.size(); ++c) cellStart[c + 1] += cellStart[c];
      cells.resize(cellStart.back());
      // Write positions that advance per cell, while `cellStart` keeps the starts.
      filled.assign(cellStart.begin(), cellStart.end() - 1);
    }
    for (std::size_t i = 0; i < walls.size(); ++i) {
      const Box b = BoxOf(walls[i], 0.0);
      for (int y = Row(b.y0); y <= Row(b.y1); ++y) {
        for (int x = Column(b.x0); x <= Column(b.x1); ++x) {
          const std::size_t cell = static_cast<std::size_t>(y) * columns + x;
          if (pass == 0) {
            ++cellStart[cell + 1];
          } else {
            cells[filled[cell]++] = static_cast<int>(i);
          }
        }
      }
    }
  }
}

int WallIndex::Column(double x) const {
  // Clamped before the cast, since converting a double outside int's range is undefined. A wall on
  // the far edge needs it too: with 3 cells of 2 m, offset 6 gives 3 and becomes 2.
  return static_cast<int>(std::clamp(std::floor((x - origin.x) / cellSize), 0.0, static_cast<double>(columns - 1)));
}

int WallIndex::Row(double y) const {
  return static_cast<int>(std::clamp(std::floor((y - origin.y) / cellSize), 0.0, static_cast<double>(rows - 1)));
}

WallPoint WallIndex::Nearest(const Vec2& p) const {
  WallPoint best;
  // `distance` is 0 here, so callers must check `wall` for -1 before using it.
  if (walls.empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return best;
  best.distance = std::numeric_limits<double>::infinity();
  const int cx = Column(p.x);
  const int cy = Row(p.y);
  const int rings = std::max(columns, rows);
  for (int ring = 0; ring <= rings; ++ring) {
    // Every cell of this ring is at least ring - 1 cells from the point along one axis.
    if (ring > 0 && (ring - 1) * cellSize > best.distance) break;
    for (int y = cy - ring; y <= cy + ring; ++y) {
      if (y < 0 || y >= rows) continue;
      const bool edgeRow = y == cy - ring || y == cy + ring;
      // Rows between the ring's top and bottom touch only its two ends: ring 2 around column 5
      // visits columns 3 and 7 there.
      for (int x = cx - ring; x <= cx + ring; x += edgeRow ? 1 : 2 * ring) {
        if (x >= 0 && x < columns) {
          for (const int* w = CellBegin(x, y); w != CellEnd(x, y); ++w) {
            const Vec2 q = NearestPointOn(walls[*w], p);
            const double d = (q - p).Length();
            // Ties go to the lower number, so the answer does not depend on the order of cells.
            if (d < best.distance || (d == best.distance && *w < best.wall)) best = WallPoint{*w, q, d};
          }
        }
        if (ring == 0) break;
      }
    }
  }
  return best;
}

// Takes whole cells without measuring the walls, so a wall farther than `reach` that shares a cell
// is listed too.
void WallIndex::WallsNear(const WallSegment& segment, double reach, std::vector<int>& found) const {
  found.clear();
  if (walls.empty() || !Finite(segment)) return;
  const Box b = BoxOf(segment, reach);
  for (int y = Row(b.y0); y <= Row(b.y1); ++y)
    for (int x = Column(b.x0); x <= Column(b.x1); ++x) found.insert(found.end(), CellBegin(x, y), CellEnd(x, y));
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
}

void WallIndex::WallsAlong(const WallSegment& segment, double reach, std::vector<int>& found) const {
  found.clear();
  if (walls.empty() || !Finite(segment)) return;
  const Vec2 a = segment.start;
  const Vec2 b = segment.End();
  const Box box = BoxOf(segment, reach);
  for (int y = Row(box.y0); y <= Row(box.y1); ++y) {
    // The part of the segment within `reach` of this row of cells, along y, and its x extent.
    const double low = origin.y + y * cellSize - reach;
    const double high = origin.y + (y + 1) * cellSize + reach;
    double x0 = 0.0;
    double x1 = 0.0;
    if (a.y == b.y) {
      if (a.y < low || a.y > high) continue;
      x0 = std::min(a.x, b.x);
      x1 = std::max(a.x, b.x);
    } else {
      double t0 = (low - a.y) / (b.y - a.y);
      double t1 = (high - a.y) / (b.y - a.y);
      // A segment running downwards meets `high` before `low`.
      if (t0 > t1) std::swap(t0, t1);
      t0 = std::max(t0, 0.0);
      t1 = std::min(t1, 1.0);
      if (t0 > t1) continue;
      x0 = std::min(a.x + t0 * (b.x - a.x), a.x + t1 * (b.x - a.x));
      x1 = std::max(a.x + t0 * (b.x - a.x), a.x + t1 * (b.x - a.x));
    }
    for (int x = Column(x0 - reach); x <= Column(x1 + reach); ++x)
      found.insert(found.end(), CellBegin(x, y), CellEnd(x, y));
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
}

WallHit WallIndex::Raycast(const Vec2& origin_, const Vec2& direction, double length) const {
  // A miss returns this value unchanged. A wall met exactly at `length` is no hit, since a tie
  // counts only once some wall has been hit.
  WallHit hit{-1, length};
  if (walls.empty() || !(length > 0.0)) return hit;
  // The cells along the ray in order (a grid walk), each tested whole; the walk ends once the
  // nearest hit so far lies before the cell it would enter.
  const Vec2 local = (origin_ - origin) / cellSize;
  int x = Column(origin_.x);
  int y = Row(origin_.y);
  const int stepX = direction.x > 0.0 ? 1 : -1;
  const int stepY = direction.y > 0.0 ? 1 : -1;
  const double inf = std::numeric_limits<double>::infinity();
  const double deltaX = direction.x != 0.0 ? cellSize / std::fabs(direction.x) : inf;
  const double deltaY = direction.y != 0.0 ? cellSize / std::fabs(direction.y) : inf;
  // Distance along the ray to the first column border. With 2 m cells, local.x 1.25 and
  // direction.x 0.5 it is (2 - 1.25) * 2 / 0.5 = 3, and `deltaX` is 4, so borders follow at 3, 7
  // and 11.
  const double nextX = direction.x != 0.0 ? ((stepX > 0 ? x + 1 : x) - local.x) * cellSize / direction.x : inf;
  const double nextY = direction.y != 0.0 ? ((stepY > 0 ? y + 1 : y) - local.y) * cellSize / direction.y : inf;
  double tX = std::max(nextX, 0.0);
  double tY = std::max(nextY, 0.0);
  double entered = 0.0;
  while (entered <= hit.along) {
    for (const int* w = CellBegin(x, y); w != CellEnd(x, y); ++w) {
      double t = 0.0;
      if (RayMeets(origin_, direction, walls[*w], t) &&
          (t < hit.along || (t == hit.along && hit.wall >= 0 && *w < hit.wall)))
        hit = WallHit{*w, t};
    }
    if (tX < tY) {
      entered = tX;
      tX += deltaX;
      x += stepX;
    } else {
      entered = tY;
      tY += deltaY;
      y += stepY;
    }
    // A zero direction makes both distances infinite, and the walk ends here after its first cell.
    if (x < 0 || y < 0 || x >= columns || y >= rows || !std::isfinite(entered)) break;
  }
  return hit;
}

}  // namespace atlas
