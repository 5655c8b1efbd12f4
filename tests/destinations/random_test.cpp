/*
 * Checks the seeded integer generator and the normal draws built on it. All draws share one
 * generator state, so each test seeds before drawing.
 */
#include "destinations/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace atlas {
namespace {

// The smallest seed whose first draw is `value`.
unsigned SeedWithFirstDraw(int value) {
  // The search has no upper bound, so the value must be one that some seed draws first. It leaves
  // the generator one draw on, which is why callers seed again with the result.
  for (unsigned seed = 0;; ++seed) {
    SeedRandom(seed);
    if (NextRandom() == value) return seed;
  }
}

TEST(Random, SeedOneGivesTheClassicSequence) {
  SeedRandom(1);
  const std::vector<int> expected{16838, 5758, 10113, 17515, 31051};
  for (int value : expected) EXPECT_EQ(NextRandom(), value);
}

TEST(Random, SameSeedSameNumbersAllWithinRange) {
  SeedRandom(2024);
  std::vector<int> first;
  // The extremes start at the opposite ends, so the checks below pass only if both 0 and
  // kRandomMax were drawn.
  int lowest = kRandomMax;
  int highest = 0;
  for (int i = 0; i < 200000; ++i) {
    const int value = NextRandom();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kRandomMax);
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    if (i < 10) first.push_back(value);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, kRandomMax);
  SeedRandom(2024);
  for (int value : first) EXPECT_EQ(NextRandom(), value);
}

TEST(NormalRandom, FirstUniformOfOneGivesExactlyTheMean) {
  SeedRandom(SeedWithFirstDraw(kRandomMax));
  EXPECT_EQ(NormalRandom(Vec2(3.25, 2.0)), 3.25);
}

TEST(NormalRandom, FirstDrawOfZeroIsDrawnAgainAndStaysFinite) {
  SeedRandom(SeedWithFirstDraw(0));
  EXPECT_TRUE(std::isfinite(NormalRandom(Vec2(0.0, 1.0))));
}

TEST(NormalRandom, SamplesHaveTheGivenMeanAndDeviation) {
  SeedRandom(5);
  const int n = 20000;
  double sum = 0.0;
  double squares = 0.0;
  for (int i = 0; i < n; ++i) {
    const double v = NormalRandom(Vec2(10.0, 2.0));
    sum += v;
    squares += v * v;
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 10.0, 0.1);
  // The deviation is the root of the mean square less the squared mean: about 104 - 100 = 4,
  // giving 2.
  EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 2.0, 0.1);
}

}  // namespace
}  // namespace atlas
