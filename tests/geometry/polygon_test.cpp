/*
 * Checks polygons built from vertex lists: whether they are convex, their area and centre, point
 * containment, and joining two along a shared side. The convexity verdict governs the rest, since
 * an outline that is not convex reports zero area, the default centre and no containment. Refused
 * joins must leave the vertices as they were.
 */
#include "geometry/polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace atlas {
namespace {

using Outline = std::vector<Vec2>;

const Outline kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// The corner at (1, 0.2) turns right while the others turn left, which makes the dent.
const Outline kReflex{{0, 0}, {2, 0}, {1, 0.2}, {2, 2}, {0, 2}};

TEST(Polygon, DefaultIsEmptyAndNotConvex) {
  const Polygon p;
  EXPECT_TRUE(p.vertices.empty());
  EXPECT_FALSE(p.IsConvex());
  EXPECT_EQ(p.centre, Vec2());
  EXPECT_EQ(p.Area(), 0.0);
  EXPECT_FALSE(p.Contains(0, 0));
}

TEST(Polygon, UnitSquareInEitherOrientation) {
  for (const Outline& outline : {kUnitSquare, Outline(kUnitSquare.rbegin(), kUnitSquare.rend())}) {
    const Polygon p(outline);
    EXPECT_TRUE(p.IsConvex());
    EXPECT_DOUBLE_EQ(p.Area(), 1.0);
    EXPECT_EQ(p.centre, Vec2(0.5, 0.5));
  }
}

TEST(Polygon, ReflexOutlineIsNotConvexHasNoAreaAndContainsNothing) {
  const Polygon p(kReflex);
  EXPECT_FALSE(p.IsConvex());
  EXPECT_EQ(p.Area(), 0.0);
  EXPECT_EQ(p.centre, Vec2());
  EXPECT_FALSE(p.Contains(0.5, 1.0));
  EXPECT_FALSE(p.Contains(0, 0));
}

TEST(Polygon, CollinearPointsAreConvexWithZeroArea) {
  const Polygon p(Outline{{0, 0}, {1, 0}, {2, 0}});
  // Straight corners do not count against convexity, so a flat outline is accepted and its zero
  // area is what tells it apart.
  EXPECT_TRUE(p.IsConvex());
  EXPECT_EQ(p.Area(), 0.0);
}

TEST(Polygon, FewerThanThreeVerticesAreNotConvex) {
  EXPECT_FALSE(Polygon::CheckConvex({}));
  EXPECT_FALSE(Polygon::CheckConvex({{0, 0}, {1, 0}}));
}

TEST(Polygon, FanAreaSumsFanTriangles) {
  EXPECT_DOUBLE_EQ(Polygon::FanArea({{0, 0}, {4, 0}, {4, 3}}), 6.0);
  EXPECT_DOUBLE_EQ(Polygon::FanArea({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), 4.0);
}

TEST(Polygon, MergeIfConvexJoinsTwoTrianglesIntoTheSquare) {
  Polygon first(Outline{{0, 0}, {1, 0}, {1, 1}});
  const Polygon second(Outline{{0, 0}, {1, 1}, {0, 1}});
  ASSERT_TRUE(first.MergeIfConvex(second));
  ASSERT_EQ(first.vertices.size(), 4u);
  // Same cyclic outline as the counterclockwise square, each vertex once.
  const Outline& v = first.vertices;
  // The joined list may start at any vertex, so the comparison starts at (0, 0). If that vertex
  // were missing, the index would wrap modulo 4 and the comparisons would fail instead of reading
  // past the end.
  auto at = std::find(v.begin(), v.end(), Vec2(0, 0)) - v.begin();
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(v[(at + k) % 4], kUnitSquare[k]);
  EXPECT_TRUE(first.IsConvex());
  EXPECT_DOUBLE_EQ(first.Area(), 1.0);
}

TEST(Polygon, MergeNeedsExactlyTwoSharedVertices) {
  const Polygon triangle(Outline{{0, 0}, {1, 0}, {1, 1}});
  // Just the corner (1, 1) is common here; below, the same triangle listed from another start
  // shares all three.
  Polygon oneShared(Outline{{1, 1}, {2, 1}, {2, 2}});
  EXPECT_FALSE(oneShared.Merge(triangle));
  EXPECT_EQ(oneShared.vertices.size(), 3u);
  Polygon allShared(Outline{{1, 1}, {0, 0}, {1, 0}});
  EXPECT_FALSE(allShared.Merge(triangle));
  EXPECT_EQ(allShared.vertices, (Outline{{1, 1}, {0, 0}, {1, 0}}));
}

TEST(Polygon, MergeIfConvexRefusesAReflexResult) {
  Polygon left(Outline{{0, 0}, {2, 0}, {1, 1}});
  const Polygon dent(Outline{{2, 0}, {3, -0.5}, {1, 1}});
  const Polygon before = left;
  // At (2, 0) the joined outline would turn right, from direction (2, 0) to (1, -0.5), whose cross
  // product is -1.
  EXPECT_FALSE(left.MergeIfConvex(dent));
  EXPECT_EQ(left.vertices, before.vertices);
  // Merge alone does not ask for convexity, so the same join succeeds and leaves 3 + 3 - 2 = 4
  // vertices.
  EXPECT_TRUE(left.Merge(dent));
  EXPECT_EQ(left.vertices.size(), 4u);
}

TEST(Polygon, ContainsBoundaryButNotJustOutside) {
  const Polygon square(kUnitSquare);
  EXPECT_TRUE(square.Contains(0, 0));
  EXPECT_TRUE(square.Contains(0.5, 0));
  EXPECT_TRUE(square.Contains(square.centre));
  EXPECT_TRUE(square.Contains(0.25, 0.75));
  // Any tolerance at the boundary must stay below 1e-9.
  EXPECT_FALSE(square.Contains(0.5, -1e-9));
  EXPECT_FALSE(square.Contains(1.5, 0.5));
}

// The shortcut must give the very values of the angle-sum construction, slivers and
// collinear corners included.
TEST(Polygon, ConvexTriangleEqualsTheConstructedTriangle) {
  const std::vector<std::array<Vec2, 3>> triangles = {
      {{{0, 0}, {1, 0}, {0, 1}}},
      {{{0, 0}, {0, 1}, {1, 0}}},
      {{{3.25, -1.5}, {40.125, 7.75}, {-12.5, 99.0}}},
      {{{0, 0}, {100, 1e-7}, {200, 0}}},
      {{{0, 0}, {1, 0}, {2, 0}}},
      {{{57.05, 12.35}, {57.1, 12.35}, {57.075, 12.3500001}}},
  };
  for (const std::array<Vec2, 3>& t : triangles) {
    const Polygon shortcut = Polygon::ConvexTriangle(t[0], t[1], t[2]);
    const Polygon built(Outline(t.begin(), t.end()));
    EXPECT_TRUE(built.IsConvex());
    EXPECT_EQ(shortcut.vertices, built.vertices);
    EXPECT_EQ(shortcut.convex, built.convex);
    // Compared without tolerance: a difference in the last bit fails.
    EXPECT_EQ(shortcut.area, built.area);
    EXPECT_EQ(shortcut.centre, built.centre);
  }
}

}  // namespace
}  // namespace atlas
