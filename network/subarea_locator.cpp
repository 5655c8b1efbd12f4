#include "network/subarea_locator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace atlas {

namespace {

// Coordinates this far from a subarea's centre are far beyond any map, and the containment
// test cannot judge them: its products overflow (at 1e300, say), every crossing it computes is
// undefined and the point seemed to lie inside. Such a point, and one that is not finite, lies
// in no subarea.
constexpr double kFarBeyondAnyMap = 1e100;

// About this many subareas' boxes per cell on average, and no more cells than this in all.
constexpr double kCellsPerSubarea = 2.0;
constexpr double kMaxCells = 4.0e6;

struct Box {
  Vec2 low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  Vec2 high{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

  void Add(const Vec2& p) {
    low.x = std::min(low.x, p.x);
    low.y = std::min(low.y, p.y);
    high.x = std::max(high.x, p.x);
    high.y = std::max(high.y, p.y);
  }
  // Boxes beyond the arithmetic's reach are treated as not finite too.
  bool Usable() const {
    return std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) && std::isfinite(high.y) &&
           high.x - low.x < kFarBeyondAnyMap && high.y - low.y < kFarBeyondAnyMap;
  }
};

// The outline test asks on which side of each side's line the point lies, compared with the
// centre. When the centre lies strictly inside every side, in the outline's own turning sense,
// the points it accepts lie in the outline and so in its box. A flat or folded outline can
// accept points far from its vertices: it has no usable box.
bool AcceptsOnlyItsOwnPoints(const Subarea& subarea) {
  if (!subarea.IsConvex()) return true;  // accepts no point at all
  const std::vector<Vec2>& v = subarea.vertices;
  const std::size_t n = v.size();
  if (n < 3) return false;
  int sense = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 side = v[(i + 1) % n] - v[i];
    const Vec2 toCentre = subarea.centre - v[i];
    const double cross = side.x * toCentre.y - side.y * toCentre.x;
    const int here = cross > 0.0 ? 1 : (cross < 0.0 ? -1 : 0);
    if (here == 0 || (sense != 0 && here != sense)) return false;
    sense = here;
  }
  return true;
}

// The box widened by far more than the outline test's rounding, so that a point the test
// accepts just outside an exact box still falls in one of the box's cells.
Box BoxOf(const Subarea& subarea) {
  Box box;
  if (!AcceptsOnlyItsOwnPoints(subarea)) return box;
  for (const Vec2& v : subarea.vertices) {
    if (std::isnan(v.x) || std::isnan(v.y)) return Box();
    box.Add(v);
  }
  const double margin =
      1e-9 *
      (1.0 + std::max({std::fabs(box.low.x), std::fabs(box.low.y), std::fabs(box.high.x), std::fabs(box.high.y)}));
  box.low = box.low - Vec2(margin, margin);
  box.high = box.high + Vec2(margin, margin);
  return box;
}

int Clamp(double cell, int count) {
  return static_cast<int>(std::clamp(std::floor(cell), 0.0, static_cast<double>(count - 1)));
}

}  // namespace

bool SubareaContains(const Subarea& subarea, const Vec2& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  if (std::fabs(p.x - subarea.centre.x) > kFarBeyondAnyMap || std::fabs(p.y - subarea.centre.y) > kFarBeyondAnyMap)
    return false;
  return subarea.Contains(p.x, p.y);
}

SubareaLocator SubareaLocator::Of(const SubareaSequence& subareas) {
  SubareaLocator locator;
  std::vector<Box> boxes;
  boxes.reserve(subareas.size());
  Box all;
  for (std::size_t i = 0; i < subareas.size(); ++i) {
    boxes.push_back(BoxOf(subareas[i]));
    if (boxes.back().Usable()) {
      all.Add(boxes.back().low);
      all.Add(boxes.back().high);
    } else {
      locator.everywhere.push_back(static_cast<int>(i));
    }
  }
  if (!all.Usable()) return locator;
  const double width = std::max(all.high.x - all.low.x, 1e-9);
  const double height = std::max(all.high.y - all.low.y, 1e-9);
  const double cellCount = std::min(kMaxCells, std::max(1.0, kCellsPerSubarea * static_cast<double>(subareas.size())));
  locator.cellSize = std::max(std::sqrt(width * height / cellCount), std::max(width, height) / std::sqrt(kMaxCells));
  locator.origin = all.low;
  locator.far = all.high;
  locator.columns = std::max(1, static_cast<int>(std::ceil(width / locator.cellSize)));
  locator.rows = std::max(1, static_cast<int>(std::ceil(height / locator.cellSize)));
  const auto cellRange = [&](const Box& box, int& x0, int& y0, int& x1, int& y1) {
    x0 = Clamp((box.low.x - locator.origin.x) / locator.cellSize, locator.columns);
    y0 = Clamp((box.low.y - locator.origin.y) / locator.cellSize, locator.rows);
    x1 = Clamp((box.high.x - locator.origin.x) / locator.cellSize, locator.columns);
    y1 = Clamp((box.high.y - locator.origin.y) / locator.cellSize, locator.rows);
  };
  // Two passes over the boxes: the counts, then the entries, each cell's in ascending order.
  const std::size_t cellTotal = static_cast<std::size_t>(locator.columns) * static_cast<std::size_t>(locator.rows);
  locator.cellStart.assign(cellTotal + 1, 0);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const Box& box : boxes) {
    if (!box.Usable()) continue;
    cellRange(box, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ++locator.cellStart[static_cast<std::size_t>(y) * locator.columns + x + 1];
  }
  for (std::size_t c = 0; c < cellTotal; ++c) locator.cellStart[c + 1] += locator.cellStart[c];
  locator.cells.resize(locator.cellStart.back());
  std::vector<int> filled(locator.cellStart.begin(), locator.cellStart.end() - 1);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (!boxes[i].Usable()) continue;
    cellRange(boxes[i], x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        locator.cells[filled[static_cast<std::size_t>(y) * locator.columns + x]++] = static_cast<int>(i);
  }
  return locator;
}

int SubareaLocator::CellOf(const Vec2& p) const {
  if (columns == 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) return -1;
  if (p.x < origin.x || p.y < origin.y || p.x > far.x || p.y > far.y) return -1;
  // Clamped as the boxes were, so that a point in a box falls in one of the box's cells.
  return Clamp((p.y - origin.y) / cellSize, rows) * columns + Clamp((p.x - origin.x) / cellSize, columns);
}

int SubareaLocator::IndexAt(const SubareaSequence& subareas, const Vec2& p) const {
  const int cell = CellOf(p);
  const int* inCell = nullptr;
  const int* inCellEnd = nullptr;
  if (cell >= 0) {
    inCell = cells.data() + cellStart[cell];
    inCellEnd = cells.data() + cellStart[cell + 1];
  }
  auto anywhere = everywhere.begin();
  // The two ascending lists merged, so that the first subarea in sequence order wins.
  while (inCell != inCellEnd || anywhere != everywhere.end()) {
    int next = 0;
    if (anywhere == everywhere.end() || (inCell != inCellEnd && *inCell < *anywhere)) {
      next = *inCell++;
    } else {
      next = *anywhere++;
    }
    if (SubareaContains(subareas[next], p)) return next;
  }
  return -1;
}

}  // namespace atlas
