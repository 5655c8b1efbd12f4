#include "vectorize/chain_splitting.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace atlas {
namespace {

// An L: `across` points to the right from (0, 0), then down from the last of them.
Chain LShape(int across, int down) {
  Chain chain;
  for (int x = 0; x < across; ++x) chain.emplace_back(x, 0);
  for (int y = 1; y <= down; ++y) chain.emplace_back(across - 1, y);
  return chain;
}

// A closed square ring of side `side` pixels, traced like the tracer does: right along the
// top from the top-left corner, then around.
Chain SquareRing(int side) {
  Chain chain;
  for (int x = 0; x < side; ++x) chain.emplace_back(x, 0);
  for (int y = 1; y < side; ++y) chain.emplace_back(side - 1, y);
  for (int x = side - 2; x >= 0; --x) chain.emplace_back(x, side - 1);
  for (int y = side - 2; y >= 1; --y) chain.emplace_back(0, y);
  return chain;
}

TEST(ChainPoint, WrapsAroundBothEnds) {
  const Chain chain = {{0, 0}, {1, 0}, {2, 0}};
  EXPECT_EQ(ChainPoint(chain, 1), PixelPoint(1, 0));
  EXPECT_EQ(ChainPoint(chain, 3), PixelPoint(0, 0));
  EXPECT_EQ(ChainPoint(chain, 7), PixelPoint(1, 0));
  EXPECT_EQ(ChainPoint(chain, -1), PixelPoint(2, 0));
  EXPECT_EQ(ChainPoint(chain, -4), PixelPoint(2, 0));
}

TEST(TurnCosine, StraightRightAngleAndTurningBack) {
  EXPECT_DOUBLE_EQ(TurnCosine(LShape(30, 0), 4, 10), 1.0);
  EXPECT_DOUBLE_EQ(TurnCosine(LShape(6, 6), 3, 5), 0.0);
  // Near the end of an open L the window wraps to the chain's start: the chain turns back.
  EXPECT_LT(TurnCosine(LShape(6, 6), 3, 10), 0.0);
  // A window of the whole chain measures from the point to itself: zero vectors, cosine 0.
  EXPECT_DOUBLE_EQ(TurnCosine(LShape(3, 0), 3, 1), 0.0);
}

TEST(TurnCosine, WindowLongerThanTheChainWrapsWithoutOverflow) {
  const Chain chain = LShape(10, 10);
  EXPECT_DOUBLE_EQ(TurnCosine(chain, 20 + 3, 9), TurnCosine(chain, 3, 9));
  EXPECT_DOUBLE_EQ(TurnCosine(chain, INT_MAX, 9), TurnCosine(chain, INT_MAX % 20, 9));
}

TEST(IsCorner, NeedsAStrictPeakOfTheTurnChange) {
  const Chain ring = SquareRing(41);
  // With w = 16 a right-angled corner between long runs peaks 6 points before and after it.
  EXPECT_TRUE(IsCorner(ring, 16, 40 - 6));
  EXPECT_TRUE(IsCorner(ring, 16, 40 + 6));
  EXPECT_FALSE(IsCorner(ring, 16, 40));
  EXPECT_FALSE(IsCorner(ring, 16, 20));  // middle of a straight side: no change at all
  EXPECT_GT(TurnChange(ring, 16, 34), TurnChange(ring, 16, 33));
}

TEST(SplitChain, ShortChainsGiveAtMostOneWallFromFirstToLastPoint) {
  EXPECT_TRUE(SplitChain(Chain{{3, 4}}, 16, 0.8, 0.5, 8).empty());
  for (int n = 2; n <= 8; ++n) {
    // Bent at a right angle as sharply as possible: still one wall below 8 points.
    const Chain chain = LShape((n + 1) / 2, n / 2);
    ASSERT_EQ(static_cast<int>(chain.size()), n);
    const std::vector<WallSegment> walls = SplitChain(chain, 1, 0.8, 0.5, 8);
    ASSERT_EQ(walls.size(), 1u) << n;
    EXPECT_EQ(walls[0].start, Vec2(0.0, 0.0)) << n;
    EXPECT_EQ(walls[0].End(), Vec2(chain.back().x * 0.5, chain.back().y * 0.5)) << n;
  }
}

TEST(SplitChain, RingGetsDiagonalCornersButNoneWhereTracingBegan) {
  const std::vector<WallSegment> walls = SplitChain(SquareRing(41), 16, 0.8, 1.0, 8);
  const std::vector<WallSegment> expected = {
      {0, 0, 34, 0},   {34, 0, 40, 6},   {40, 6, 40, 34}, {40, 34, 34, 40},
      {34, 40, 6, 40}, {6, 40, 0, 34},   {0, 34, 0, 6},   {0, 6, 0, 1}};
  EXPECT_EQ(walls, expected);
}

TEST(SplitOutline, ReversesChainsAndWallsAndCountsChains) {
  const Chain ring = SquareRing(41);
  const Chain stub = {{50, 50}, {51, 50}, {52, 50}};
  OutlineImage outline(60, 60);
  for (const Chain* chain : {&ring, &stub}) {
    for (const PixelPoint& p : *chain) outline.Set(p.x, p.y);
  }
  int chainCount = 0;
  const std::vector<WallSegment> walls = SplitOutline(outline, 16, 0.8, 2.0, chainCount);
  EXPECT_EQ(chainCount, 2);

  std::vector<WallSegment> expected = {{100, 100, 104, 100}};
  const std::vector<WallSegment> ringWalls = SplitChain(ring, 16, 0.8, 2.0, kMinimumPiecePoints);
  expected.insert(expected.end(), ringWalls.rbegin(), ringWalls.rend());
  EXPECT_EQ(walls, expected);
}

}  // namespace
}  // namespace atlas
