// SubareaLocator: which subarea of a sequence contains a point, through a grid of the
// subareas' bounding boxes instead of a scan of every outline.
//
// The answer is the scan's: the first subarea in sequence order whose outline contains the
// point (the boundary counts as inside), -1 when none does. Each grid cell lists, in ascending
// order, every subarea whose bounding box meets it; a subarea whose box says nothing (not
// finite, or a flat outline that the containment test lets reach beyond its vertices) is tried
// for every point, in its place in the order.
//
//   const SubareaLocator locator = SubareaLocator::Of(subareas);
//   const int index = locator.IndexAt(subareas, Vec2(3.5, 2.0));
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "network/subarea.h"

namespace atlas {

struct SubareaLocator {
  Vec2 origin;  // the lower left corner of every box: cell (0, 0) starts here
  Vec2 far;     // the upper right corner of every box
  double cellSize = 1.0;
  int columns = 0;
  int rows = 0;
  // cells[cellStart[c]] to cells[cellStart[c + 1] - 1]: the subareas whose box meets cell c.
  std::vector<int> cellStart;
  std::vector<int> cells;
  std::vector<int> everywhere;  // subareas tried for every point

  [[nodiscard]] static SubareaLocator Of(const SubareaSequence& subareas);

  // The index of the first subarea of `subareas` (the sequence the locator was made of) that
  // contains `p`; -1 when none does.
  [[nodiscard]] int IndexAt(const SubareaSequence& subareas, const Vec2& p) const;

  // The cell of `p`; -1 when it lies outside the grid or is not finite.
  [[nodiscard]] int CellOf(const Vec2& p) const;
};

// The containment test of a look-up: false for a point that is not finite or that lies so far
// from the subarea that the outline test cannot judge it.
[[nodiscard]] bool SubareaContains(const Subarea& subarea, const Vec2& p);

}  // namespace atlas
