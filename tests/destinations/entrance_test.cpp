/*
 * Checks the release timer of an entrance and the points it samples on its line, reseeding the
 * shared generator where draws must repeat.
 */
#include "destinations/entrance.h"

#include <gtest/gtest.h>

#include "destinations/random.h"

namespace atlas {
namespace {

TEST(Entrance, StartsWithOneDrawWaiting) {
  SeedRandom(9);
  const Entrance entrance(4, WallSegment(0, 0, 2, 0), 5.0, 1.0);
  // Seeding again replays the draw the constructor took, so the two values can be compared
  // exactly.
  SeedRandom(9);
  EXPECT_EQ(entrance.countdown, NormalRandom(Vec2(5.0, 1.0)));
  EXPECT_EQ(entrance.id, 4);
  EXPECT_EQ(entrance.interval, Vec2(5.0, 1.0));
}

TEST(Entrance, TickReleasesAtMostOncePerCall) {
  // A deviation of 0 makes every draw exactly the mean, 2.
  Entrance entrance(1, WallSegment(0, 0, 1, 0), 2.0, 0.0);
  struct Step {
    double elapsed;
    bool released;
    double countdown;
  };
  // A call releases when the countdown falls to 0 or below, then adds one draw. After 10.0, 2 - 10
  // + 2 leaves -6, so the following calls release without any time passing until 2 is reached.
  const Step steps[] = {
      {0.0, false, 2.0}, {1.5, false, 0.5}, {0.5, true, 2.0}, {10.0, true, -6.0}, {0.0, true, -4.0},
      {0.0, true, -2.0}, {0.0, true, 0.0},  {0.0, true, 2.0}, {0.0, false, 2.0},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(entrance.Tick(step.elapsed), step.released) << "countdown before " << entrance.countdown;
    EXPECT_DOUBLE_EQ(entrance.countdown, step.countdown);
  }
}

TEST(Entrance, SamplePointsLieOnTheLineAroundItsMiddle) {
  SeedRandom(3);
  const Entrance entrance(1, WallSegment(0, 1, 10, 1), 1.0, 0.0);
  double sum = 0.0;
  const int n = 5000;
  for (int i = 0; i < n; ++i) {
    const Vec2 p = entrance.SamplePoint();
    EXPECT_EQ(p.y, 1.0);
    sum += p.x;
  }
  EXPECT_NEAR(sum / n, 5.0, 0.1);
}

}  // namespace
}  // namespace atlas
