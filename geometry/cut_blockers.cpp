/*
 * Prepares the walls once, on several workers, as a segment grid, per-cell wall lists and flags
 * for ends that are graph points, then answers whether a cut is blocked. A query changes only the
 * caller's Marks, so workers can share one object as long as each brings its own.
 */
#include "geometry/cut_blockers.h"

#include <utility>

#include "geometry/detail/tolerances.h"

namespace atlas {

namespace {

using detail::kCrossReach;
// Finding a wall's cells is cheap: handing a thread its work costs as much as this many.
constexpr long kWallsGrain = 256;

}  // namespace

CutBlockers::CutBlockers(const std::vector<WallSegment>& allWalls, const GridFrame& gridFrame,
                         const std::vector<GraphPoint>& points, const PointIndex& pointIndex,
                         const ParallelContext& parallel)
    : walls(allWalls),
      pointCount(static_cast<int>(points.size())),
      cellCount(gridFrame.CellCount()),
      grid(gridFrame),
      cells(gridFrame.CellCount()),
      endIsPoint(allWalls.size()) {
  const long count = static_cast<long>(walls.size());
  // A wall's cells and whether its ends are points depend on it alone: the workers find them
  // block by block, and the cells' lists are filled in wall order.
  const PassPlan plan = parallel.Plan(count, kWallsGrain);
  // One list per block, rounded up: 10 walls in blocks of 4 give (10 + 3) / 4 = 3 lists. No two
  // blocks share a list, so filling them needs no lock.
  std::vector<std::vector<std::pair<int, int>>> placesOf((count + plan.block - 1) / plan.block);
  parallel.ForBlocks(plan, count, [&](int, long first, long last) {
    std::vector<std::pair<int, int>>& places = placesOf[first / plan.block];
    for (int j = static_cast<int>(first); j < last; ++j) {
      const WallSegment& wall = walls[j];
      if (gridFrame.Holds(wall)) {
        gridFrame.ForCellsNearSegment(wall, 0.0, [&](int cell) {
          places.emplace_back(cell, j);
          return true;
        });
      }
      const std::array<Vec2, 2> ends = {wall.start, wall.End()};
      for (int end = 0; end < 2; ++end) {
        const Vec2& p = ends[end];
        endIsPoint[j][end] = pointIndex.FirstNear(p, 0.0, [&](int i) { return points[i].position == p; }) != -1;
      }
    }
  });
  for (int j = 0; j < static_cast<int>(count); ++j) grid.Add(j, walls[j]);
  // Blocks are read in order, so a cell's list does not depend on which worker finished first.
  for (const std::vector<std::pair<int, int>>& places : placesOf) {
    for (const std::pair<int, int>& place : places) cells[place.first].push_back(place.second);
  }
}

// Walk and slab numbers must never be -1, or a first look would pass for a repeat; NextSlab starts
// at 1.
CutBlockers::Marks::Marks(const CutBlockers& blockers)
    : byPoint(blockers.pointCount, Recent{-1, -1}),
      byWall(blockers.walls.size(), Recent{-1, -1}),
      lastLook(blockers.walls.size(), -1),
      lastVisit(blockers.cellCount, -1) {}

bool CutBlockers::AnyCrossing(Marks& marks, int from, int wall, const WallSegment& cut) const {
  Recent& byPoint = marks.byPoint[from];
  Recent& byWall = marks.byWall[wall];
  if (AnyRecentCrossing(byPoint, wall, cut) || AnyRecentCrossing(byWall, wall, cut)) return true;
  int blocker = -1;
  // `blocker`, not the grid's return value, carries the answer, because the wall's index is needed
  // for both memories.
  grid.AnyCrossing(
      cut, kCrossReach,
      [&](int l) {
        if (!CrossesOther(wall, cut, l)) return false;
        blocker = l;
        return true;
      },
      true);
  if (blocker == -1) return false;
  Remember(byPoint, blocker);
  Remember(byWall, blocker);
  return true;
}

// The cut ends on `wall` itself, so that wall must not count as an obstacle.
bool CutBlockers::CrossesOther(int wall, const WallSegment& cut, int other) const {
  return other != wall && cut.Crosses(walls[other]);
}

// A remembered wall is tested against the present cut, so a stale entry costs a test but cannot
// change the answer.
bool CutBlockers::AnyRecentCrossing(const Recent& recent, int wall, const WallSegment& cut) const {
  for (int l : recent) {
    if (l != -1 && CrossesOther(wall, cut, l)) return true;
  }
  return false;
}

// From {5, 2}, blocker 7 gives {7, 5} and 2 gives {2, 5}; 5 changes nothing, where shifting would
// give {5, 5} and lose 2.
void CutBlockers::Remember(Recent& recent, int blocker) {
  if (recent[0] == blocker) return;
  recent[1] = recent[0];
  recent[0] = blocker;
}

}  // namespace atlas
