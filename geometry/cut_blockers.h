// CutBlockers: the walls as obstacles to the cuts of the decomposition's cut pass: whether a
// cut crosses any other wall, and the walls by grid cell for a walk that looks for walls
// hiding points from a wall (see BandCover).
//
// Most cuts that fail do so on a wall that also crossed an earlier cut of the same point or
// onto the same wall, so those walls are tried first with the exact crossing test; only when
// none of them crosses does the wall grid answer. "Some other wall crosses" holds or fails
// whatever the order the walls are tried in, so the answer is that of a scan of all walls.
#pragma once

#include <array>
#include <vector>

#include "geometry/decomposition_records.h"
#include "geometry/grid_frame.h"
#include "geometry/parallel_context.h"
#include "geometry/point_index.h"
#include "geometry/segment_grid.h"
#include "geometry/wall_segment.h"

namespace atlas {

class CutBlockers {
 public:
  // What one worker of the cut pass notes as it goes, kept apart so that workers on several
  // threads share the blockers: the walls that crossed its latest failed cuts, and the marks
  // of its walks and slabs.
  class Marks {
   public:
    explicit Marks(const CutBlockers& blockers);
    // Whether walk number `walk` (increasing from one walk to the next) looks at the wall for
    // the first time.
    bool FirstLookAt(int wall, int walk) {
      if (lastLook[wall] == walk) return false;
      lastLook[wall] = walk;
      return true;
    }
    // Whether slab number `slab` (increasing from one slab of a walk to the next) comes to the
    // cell for the first time.
    bool FirstVisitOf(int cell, long slab) {
      if (lastVisit[cell] == slab) return false;
      lastVisit[cell] = slab;
      return true;
    }
    // A number for the next slab walked, greater than every one before.
    long NextSlab() { return ++slabs; }

   private:
    friend class CutBlockers;
    // The walls that crossed the latest failed cuts, newest first; -1 for none.
    using Recent = std::array<int, 2>;
    std::vector<Recent> byPoint;
    std::vector<Recent> byWall;
    std::vector<int> lastLook;
    std::vector<long> lastVisit;
    long slabs = 0;
  };

  // `walls` must outlive the object; `points` are the graph points the cuts start from. The
  // walls' cells are found on the threads of `parallel`.
  CutBlockers(const std::vector<WallSegment>& walls, const GridFrame& frame, const std::vector<GraphPoint>& points,
              const PointIndex& pointIndex, const ParallelContext& parallel);

  // Whether some wall other than `wall` crosses `cut`, the cut from point `from` onto `wall`.
  bool AnyCrossing(Marks& marks, int from, int wall, const WallSegment& cut) const;

  // The walls that pass a cell of the frame (those not wholly inside the frame are in none).
  const std::vector<int>& InCell(int cell) const { return cells[cell]; }
  // Whether the wall's start (end 0) or end (end 1) is exactly the position of a graph point.
  bool EndIsPoint(int wall, int end) const { return endIsPoint[wall][end]; }

 private:
  using Recent = Marks::Recent;

  bool CrossesOther(int wall, const WallSegment& cut, int other) const;
  bool AnyRecentCrossing(const Recent& recent, int wall, const WallSegment& cut) const;
  static void Remember(Recent& recent, int blocker);

  const std::vector<WallSegment>& walls;
  int pointCount;
  int cellCount;
  SegmentGrid grid;
  std::vector<std::vector<int>> cells;
  std::vector<std::array<bool, 2>> endIsPoint;
};

}  // namespace atlas
