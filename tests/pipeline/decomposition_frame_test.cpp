// The decomposition's frame: a power of two that brings any accepted scale within the range its
// tolerances are made for, and back exactly.
#include "pipeline/decomposition_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/convex_decomposition.h"

namespace atlas {
namespace {

TEST(DecompositionFrameTest, BringsEveryScaleWithinTheDecomposedRangeByAPowerOfTwo) {
  for (double scale : {1e-60, 1e-5, 0.009, 0.01, 0.05, 0.1, 1.0, 1.01, 1e4, 1e60}) {
    SCOPED_TRACE(scale);
    const double magnification = DecompositionFrame(scale).Magnification();
    int exponent = 0;
    // std::frexp gives a mantissa from 0.5 up to but not including 1, and exactly 0.5 only for a
    // power of two: 8 is 0.5 * 2^4.
    EXPECT_EQ(std::frexp(magnification, &exponent), 0.5) << "a power of two";
    EXPECT_GE(scale * magnification, kFinestDecomposedScale);
    EXPECT_LE(scale * magnification, kCoarsestDecomposedScale);
    // A scale already in range must keep its coordinates untouched, hence a magnification of
    // exactly 1.
    if (scale >= kFinestDecomposedScale && scale <= kCoarsestDecomposedScale) {
      EXPECT_EQ(magnification, 1.0);
    }
  }
}

TEST(DecompositionFrameTest, TheDecompositionComesBackExactlyInMetres) {
  const DecompositionFrame frame(1e-7);
  // A room of 3e-6 by 2e-6 m, which is 30 by 20 pixels at the scale 1e-7.
  const std::vector<WallSegment> walls = {{0, 0, 3e-6, 0}, {3e-6, 0, 3e-6, 2e-6}, {3e-6, 2e-6, 0, 2e-6},
                                          {0, 2e-6, 0, 0}};
  const ConvexDecomposition inFrame = DecomposeConvex(frame.FromMetres(walls));
  const ConvexDecomposition inMetres = frame.ToMetres(inFrame);
  ASSERT_FALSE(inMetres.pieces.empty());
  ASSERT_EQ(inMetres.points.size(), inFrame.points.size());
  // Exact equality is fair here: multiplying by a power of two changes only a double's exponent,
  // so no digit is rounded on the way back.
  for (size_t i = 0; i < inFrame.points.size(); ++i) {
    EXPECT_EQ(inMetres.points[i].position.x * frame.Magnification(), inFrame.points[i].position.x);
    EXPECT_EQ(inMetres.points[i].position.y * frame.Magnification(), inFrame.points[i].position.y);
  }
  double area = 0.0;
  // A piece merged into another is covered by that one too, so only pieces with mergedInto -1
  // count; their sum is the room's 3e-6 * 2e-6 = 6e-12.
  for (const ConvexPiece& piece : inMetres.pieces) area += piece.mergedInto == -1 ? piece.area : 0.0;
  EXPECT_NEAR(area, 6e-12, 1e-24);
}

}  // namespace
}  // namespace atlas
