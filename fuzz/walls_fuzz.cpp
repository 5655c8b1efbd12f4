// walls_fuzz: small random wall sets through DecomposeConvex, made of the shapes that are hard
// for a planar graph: exact duplicates, reversed copies, collinear overlaps, walls one grid
// step beside or across another, and walls crossing at small angles.
//
// Input: one byte for the wall count (1 to 40), then per wall one byte choosing its kind and
// the bytes that kind reads (a missing byte reads 0):
//   0 new: x1, y1, x2, y2 (grid units)        1 duplicate of wall k       2 wall k reversed
//   3 collinear with wall k: from its start i steps, to its start j steps, each step its
//     direction divided by the greatest common divisor of its grid lengths (i, j -8 to 7)
//   4 wall k with one end moved by one grid unit (dx, dy -1 to 1)
//   5 new from wall k's start to x2, y2
// where k is one byte mod the walls so far (kinds 1 to 5 with no wall yet make a new wall).
//
// Coordinates lie on a grid of 1/16 m (0 to 255 units, about 16 m): the decomposition does
// not yet bound its work on walls just over its 1e-6 m point tolerance apart that cross at
// tiny angles, so those are kept out until it does; everything on this grid is either the
// same point or 1/16 m apart.
//
// Findings: a crash, a sanitizer report, a leak, a hang; an exception whose what() is not one
// line; a decomposition that breaks the rules in result_checks.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <numeric>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "fuzz/input_bytes.h"
#include "fuzz/result_checks.h"
#include "geometry/convex_decomposition.h"

namespace {

using atlas::fuzz::InputBytes;
using atlas::fuzz::ReportFinding;

const char* const kTarget = "walls_fuzz";
constexpr int kMaxWalls = 40;
constexpr double kGridStep = 1.0 / 16.0;

// A wall in grid units, so that every derived wall stays on the grid exactly.
struct GridWall {
  int x1, y1, x2, y2;
};

GridWall NewWall(InputBytes& in) {
  GridWall w;
  w.x1 = in.Byte();
  w.y1 = in.Byte();
  w.x2 = in.Byte();
  w.y2 = in.Byte();
  return w;
}

GridWall CollinearWith(const GridWall& w, InputBytes& in) {
  const int dx = w.x2 - w.x1;
  const int dy = w.y2 - w.y1;
  const int steps = std::max(1, std::gcd(std::abs(dx), std::abs(dy)));
  const int i = in.Below(16) - 8;
  const int j = in.Below(16) - 8;
  return GridWall{w.x1 + i * dx / steps, w.y1 + i * dy / steps, w.x1 + j * dx / steps, w.y1 + j * dy / steps};
}

GridWall OneEndMoved(GridWall w, InputBytes& in) {
  const int which = in.Below(2);
  const int dx = in.Below(3) - 1;
  const int dy = in.Below(3) - 1;
  if (which == 0) {
    w.x1 += dx;
    w.y1 += dy;
  } else {
    w.x2 += dx;
    w.y2 += dy;
  }
  return w;
}

std::vector<GridWall> ReadWalls(InputBytes& in) {
  const int count = 1 + in.Below(kMaxWalls);
  std::vector<GridWall> walls;
  while (static_cast<int>(walls.size()) < count) {
    const int kind = in.Below(6);
    if (kind == 0 || walls.empty()) {
      walls.push_back(NewWall(in));
      continue;
    }
    const GridWall base = walls[in.Byte() % walls.size()];
    switch (kind) {
      case 1:
        walls.push_back(base);
        break;
      case 2:
        walls.push_back(GridWall{base.x2, base.y2, base.x1, base.y1});
        break;
      case 3:
        walls.push_back(CollinearWith(base, in));
        break;
      case 4:
        walls.push_back(OneEndMoved(base, in));
        break;
      default:
        walls.push_back(GridWall{base.x1, base.y1, in.Byte(), in.Byte()});
        break;
    }
  }
  return walls;
}

std::vector<atlas::WallSegment> InMetres(const std::vector<GridWall>& walls) {
  std::vector<atlas::WallSegment> segments;
  for (const GridWall& w : walls) {
    segments.emplace_back(w.x1 * kGridStep, w.y1 * kGridStep, w.x2 * kGridStep, w.y2 * kGridStep);
  }
  return segments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputBytes in(data, size);
  const std::vector<atlas::WallSegment> walls = InMetres(ReadWalls(in));
  try {
    const std::string problem = atlas::fuzz::DecompositionProblem(atlas::DecomposeConvex(walls));
    if (!problem.empty()) ReportFinding(kTarget, problem);
  } catch (const std::exception& e) {
    if (atlas::fuzz::IsNotOneLine(e.what())) ReportFinding(kTarget, "what() is not one line: " + std::string(e.what()));
  } catch (...) {
    ReportFinding(kTarget, "an exception that is no std::exception");
  }
  return 0;
}
