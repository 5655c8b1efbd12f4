// An outline of more chains than one group holds, split on several threads: the walls, their
// order and the chain count are those of tracing and splitting one chain after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "vectorize/chain_splitting.h"
#include "vectorize/chain_tracing.h"
#include "vectorize/outline.h"

namespace atlas {
namespace {

// Rectangle rings and loose stubs of random sizes, one per cell of a grid, and beside the grid
// one long zigzag chain that spans several blocks of points.
OutlineImage RingsAndStubs(unsigned seed) {
  constexpr int kCell = 100, kCells = 40, kSize = kCell * kCells;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> side(3, kCell - 8), corner(1, 6), kind(0, 4);
  OutlineImage outline(kSize + 20, kSize);
  for (int y = 0; y < kSize; ++y) {
    const int step = y / 25;
    outline.Set(kSize + 5 + (step % 2) * 6, y);
    if (y % 25 == 24) {
      for (int x = kSize + 5; x <= kSize + 11; ++x) outline.Set(x, y);
    }
  }
  for (int row = 0; row < kCells; ++row) {
    for (int column = 0; column < kCells; ++column) {
      const int x0 = column * kCell + corner(rng), y0 = row * kCell + corner(rng);
      const int w = side(rng), h = side(rng);
      if (kind(rng) == 0) {
        for (int x = x0; x < x0 + w; ++x) outline.Set(x, y0);
        continue;
      }
      for (int x = x0; x < x0 + w; ++x) {
        outline.Set(x, y0);
        outline.Set(x, y0 + h - 1);
      }
      for (int y = y0; y < y0 + h; ++y) {
        outline.Set(x0, y);
        outline.Set(x0 + w - 1, y);
      }
    }
  }
  return outline;
}

TEST(SplitOutline, GivesTheWallsOfSplittingChainAfterChain) {
  for (unsigned seed : {1u, 2u}) {
    OutlineImage copy = RingsAndStubs(seed);
    std::vector<WallSegment> expected;
    int expectedChains = 0;
    long points = 0;
    ChainTracer tracer(copy);
    Chain chain;
    while (tracer.NextChain(chain)) {
      ++expectedChains;
      points += static_cast<long>(chain.size());
      const std::vector<WallSegment> walls = SplitChain(chain, 16, 0.8, 0.25, kMinimumPiecePoints);
      expected.insert(expected.end(), walls.begin(), walls.end());
    }
    std::reverse(expected.begin(), expected.end());
    ASSERT_GT(points, 3L << 16) << "the outline should need several groups";

    for (int workers : {1, 4, 8}) {
      WorkerPool pool;
      const ParallelContext parallel(pool, workers);
      OutlineImage outline = RingsAndStubs(seed);
      int chainCount = 0;
      const std::vector<WallSegment> walls = SplitOutline(outline, 16, 0.8, 0.25, chainCount, parallel);
      EXPECT_EQ(chainCount, expectedChains) << "seed " << seed << ", " << workers << " workers";
      EXPECT_EQ(walls, expected) << "seed " << seed << ", " << workers << " workers";
    }
  }
}

}  // namespace
}  // namespace atlas
