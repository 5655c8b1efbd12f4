// The decomposer against its oracle on thousands of small random wall sets: every record
// (points, edges with their sides, pieces with `mergedInto` and edges) must be identical.
//
// ATLAS_DECOMPOSER_CASES sets the number of wall sets per kind (the sanitizer builds run fewer).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "geometry/convex_decomposition.h"
#include "tests/oracle/decomposer_oracle.h"
#include "tests/oracle/decomposition_compare.h"

namespace atlas {
namespace {

int CasesPerKind() {
  const char* text = std::getenv("ATLAS_DECOMPOSER_CASES");
  if (text != nullptr && std::atoi(text) > 0) return std::atoi(text);
#ifdef ATLAS_FEW_CASES
  return 400;
#else
  return 1500;
#endif
}

double Uniform(std::mt19937& rng, double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); }
int Draw(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// Grid positions, so that walls share end points, meet in T-junctions and overlap collinearly.
Vec2 GridPoint(std::mt19937& rng, int size, double step) { return Vec2(Draw(rng, 0, size) * step, Draw(rng, 0, size) * step); }

std::vector<WallSegment> AxisAligned(std::mt19937& rng) {
  std::vector<WallSegment> walls;
  const int count = Draw(rng, 1, 12);
  for (int i = 0; i < count; ++i) {
    const Vec2 a = GridPoint(rng, 8, 0.5);
    Vec2 b = a;
    (Draw(rng, 0, 1) == 0 ? b.x : b.y) += Draw(rng, -6, 6) * 0.5;
    walls.emplace_back(a.x, a.y, b.x, b.y);
  }
  return walls;
}

std::vector<WallSegment> AnyDirection(std::mt19937& rng) {
  std::vector<WallSegment> walls;
  const int count = Draw(rng, 1, 10);
  walls.reserve(count);
  for (int i = 0; i < count; ++i) {
    walls.emplace_back(Uniform(rng, 0, 5), Uniform(rng, 0, 5), Uniform(rng, 0, 5), Uniform(rng, 0, 5));
  }
  return walls;
}

// Grid walls in every direction of the grid, whose crossings and feet fall between grid points.
std::vector<WallSegment> GridDirections(std::mt19937& rng) {
  std::vector<WallSegment> walls;
  const int count = Draw(rng, 1, 10);
  for (int i = 0; i < count; ++i) {
    const Vec2 a = GridPoint(rng, 6, 0.75), b = GridPoint(rng, 6, 0.75);
    walls.emplace_back(a.x, a.y, b.x, b.y);
  }
  return walls;
}

// Grid walls with some repeated, reversed, shifted by less than 1e-6 (their ends then merge
// with the original's), cut to zero length, or overlapped by a collinear piece. A shift just
// over 1e-6 is left out: nearly coincident walls crossing at a tiny angle make the graph grow
// without end, the oracle's as much as the decomposer's.
std::vector<WallSegment> Degenerate(std::mt19937& rng) {
  std::vector<WallSegment> walls = GridDirections(rng);
  const int extra = Draw(rng, 1, 6);
  for (int i = 0; i < extra; ++i) {
    const WallSegment w = walls[Draw(rng, 0, static_cast<int>(walls.size()) - 1)];
    switch (Draw(rng, 0, 4)) {
      case 0: walls.push_back(w); break;
      case 1: walls.push_back(w.Reversed()); break;
      case 2: {
        const double d = Uniform(rng, -7e-7, 7e-7);
        walls.emplace_back(w.start + Vec2(d, -d), w.direction);
        break;
      }
      case 3: walls.emplace_back(w.start, Vec2()); break;
      default: walls.emplace_back(w.start + w.direction * 0.25, w.direction * Uniform(rng, 0.1, 1.5)); break;
    }
  }
  return walls;
}

struct Kind {
  const char* name;
  std::vector<WallSegment> (*make)(std::mt19937&);
};

class DecomposerProperty : public testing::TestWithParam<Kind> {};

TEST_P(DecomposerProperty, RecordsMatchTheOracle) {
  std::mt19937 rng(20261222);
  const int cases = CasesPerKind();
  for (int n = 0; n < cases; ++n) {
    const std::vector<WallSegment> walls = GetParam().make(rng);
    const ConvexDecomposition fast = DecomposeConvex(walls);
    const oracle::ScanningDecomposer slow(walls);
    const std::string difference = oracle::FirstDifference(fast, slow);
    ASSERT_EQ(difference, "") << GetParam().name << " case " << n << " (" << walls.size() << " walls)";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DecomposerProperty,
                         testing::Values(Kind{"AxisAligned", AxisAligned}, Kind{"AnyDirection", AnyDirection},
                                         Kind{"GridDirections", GridDirections}, Kind{"Degenerate", Degenerate}),
                         [](const testing::TestParamInfo<Kind>& instance) { return instance.param.name; });

}  // namespace
}  // namespace atlas
