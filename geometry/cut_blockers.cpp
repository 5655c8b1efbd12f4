#include "geometry/cut_blockers.h"

namespace atlas {

namespace {

// Two segments that cross come closer than this; the crossing test rounds far less.
constexpr double kCrossReach = 1e-6;

}  // namespace

CutBlockers::CutBlockers(const std::vector<WallSegment>& allWalls, const GridFrame& gridFrame,
                         const std::vector<GraphPoint>& points, const PointIndex& pointIndex)
    : walls(allWalls),
      grid(gridFrame),
      cells(gridFrame.CellCount()),
      endIsPoint(allWalls.size()),
      byPoint(points.size(), Recent{-1, -1}),
      byWall(allWalls.size(), Recent{-1, -1}),
      lastLook(allWalls.size(), -1),
      lastVisit(gridFrame.CellCount(), -1) {
  for (int j = 0; j < static_cast<int>(walls.size()); ++j) {
    const WallSegment& wall = walls[j];
    grid.Add(j, wall);
    if (gridFrame.Holds(wall)) {
      gridFrame.ForCellsNearSegment(wall, 0.0, [&](int cell) {
        cells[cell].push_back(j);
        return true;
      });
    }
    const std::array<Vec2, 2> ends = {wall.start, wall.End()};
    for (int end = 0; end < 2; ++end) {
      const Vec2& p = ends[end];
      endIsPoint[j][end] = pointIndex.FirstNear(p, 0.0, [&](int i) { return points[i].position == p; }) != -1;
    }
  }
}

bool CutBlockers::AnyCrossing(int from, int wall, const WallSegment& cut) {
  if (AnyRecentCrossing(byPoint[from], wall, cut) || AnyRecentCrossing(byWall[wall], wall, cut)) return true;
  int blocker = -1;
  grid.AnyCrossing(
      cut, kCrossReach,
      [&](int l) {
        if (!CrossesOther(wall, cut, l)) return false;
        blocker = l;
        return true;
      },
      true);
  if (blocker == -1) return false;
  Remember(byPoint[from], blocker);
  Remember(byWall[wall], blocker);
  return true;
}

bool CutBlockers::CrossesOther(int wall, const WallSegment& cut, int other) const {
  return other != wall && cut.Crosses(walls[other]);
}

bool CutBlockers::AnyRecentCrossing(const Recent& recent, int wall, const WallSegment& cut) const {
  for (int l : recent) {
    if (l != -1 && CrossesOther(wall, cut, l)) return true;
  }
  return false;
}

void CutBlockers::Remember(Recent& recent, int blocker) {
  if (recent[0] == blocker) return;
  recent[1] = recent[0];
  recent[0] = blocker;
}

}  // namespace atlas
