/*
 * Checks Vec2's normalising, arithmetic and equality on values that are easily worked out by hand.
 */
#include "geometry/vec2.h"

#include <gtest/gtest.h>

namespace atlas {
namespace {

TEST(Vec2, NormaliseKeepsZeroVectorAndScalesOthersToUnitLength) {
  Vec2 zero;
  zero.Normalise();
  EXPECT_EQ(zero, Vec2(0, 0));

  // Length 5, so the parts become 3/5 and 4/5.
  Vec2 v(3, 4);
  v.Normalise();
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(v.y, 0.8);
}

TEST(Vec2, ArithmeticIsComponentWiseAndEqualityExact) {
  Vec2 a(1, 2), b(0.5, -1);
  EXPECT_EQ(a + b, Vec2(1.5, 1));
  EXPECT_EQ(a - b, Vec2(0.5, 3));
  EXPECT_EQ(a * 2.0, Vec2(2, 4));
  EXPECT_EQ(a / 2.0, Vec2(0.5, 1));
  EXPECT_EQ(-a, Vec2(-1, -2));
  EXPECT_DOUBLE_EQ(a.Dot(3, 4), 11.0);
  // No tolerance: 1e-300 apart is already unequal.
  EXPECT_NE(Vec2(1, 1e-300), Vec2(1, 0));
}

}  // namespace
}  // namespace atlas
