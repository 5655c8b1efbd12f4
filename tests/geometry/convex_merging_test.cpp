/*
 * Checks how triangles are joined into convex pieces. Joined pieces are appended after the
 * triangles, and a piece taken into another keeps its record along with the index of the piece
 * that took it, so following those indices from a triangle leads to its root. A shared check of
 * these rules runs on three rooms; the other tests fix the order of the edges, the walk to the
 * root, and the builder's steps run by hand.
 */
#include <gtest/gtest.h>

#include "geometry/detail/convex_decomposer.h"
#include "tests/geometry/decomposition_fixtures.h"

namespace atlas {
namespace {

using fixtures::Roots;

// What every finished decomposition must satisfy, whatever the walls.
void ExpectMergeInvariants(const ConvexDecomposition& d) {
  // The triangles come first, so the count stops at the first piece with more than three vertices
  // or edges. Two pieces joined across one edge have at least 3 + 3 - 2 = 4 vertices.
  int triangles = 0;
  while (triangles < static_cast<int>(d.pieces.size()) && d.pieces[triangles].vertices.size() == 3 &&
         d.pieces[triangles].edges.size() == 3) {
    ++triangles;
  }
  const int merges = static_cast<int>(d.pieces.size()) - triangles;
  // Each merge retires two roots and adds one, a net loss of one: the square room has 2 triangles
  // and 1 merge, so 2 - 1 = 1 root.
  EXPECT_EQ(static_cast<int>(Roots(d).size()), triangles - merges);
  for (int i = 0; i < static_cast<int>(d.pieces.size()); ++i) {
    const ConvexPiece& piece = d.pieces[i];
    if (piece.mergedInto == -1) {
      EXPECT_TRUE(piece.IsConvex()) << "root " << i;
    } else {
      // A link has to point to a later piece, so a chain cannot loop.
      EXPECT_GT(piece.mergedInto, i);
      EXPECT_GE(piece.mergedInto, triangles);
    }
  }
  for (const GraphEdge& e : d.edges) {
    // Edges keep the triangle indices after merging, so the piece now beside an edge has to be
    // looked up through Root.
    EXPECT_LT(e.sideA, triangles);
    EXPECT_LT(e.sideB, triangles);
    // Pieces are joined across diagonals only.
    if (e.kind != DiagonalEdge && e.sideA != -1 && e.sideB != -1) {
      EXPECT_NE(d.Root(e.sideA), d.Root(e.sideB));
    }
  }
}

TEST(ConvexMerging, SquareRoomBecomesOneRootOfFourVertices) {
  const ConvexDecomposition d = DecomposeConvex(fixtures::SquareRoom());
  ASSERT_EQ(d.pieces.size(), 3u);
  EXPECT_EQ(d.pieces[0].mergedInto, 2);
  EXPECT_EQ(d.pieces[1].mergedInto, 2);
  const ConvexPiece& square = d.pieces[2];
  EXPECT_EQ(square.mergedInto, -1);
  EXPECT_EQ(square.vertices.size(), 4u);
  EXPECT_DOUBLE_EQ(square.Area(), 16.0);
  ASSERT_EQ(square.edges.size(), 4u);
  for (int e : square.edges) EXPECT_EQ(d.edges[e].kind, WallEdge);
  // The joined outline keeps the first triangle's (counterclockwise) orientation.
  EXPECT_GT(Polygon::FanArea(square.vertices), 0.0);
  const Vec2 a = square.vertices[0], b = square.vertices[1], c = square.vertices[2];
  EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0);
  ExpectMergeInvariants(d);
}

TEST(ConvexMerging, LRoomEndsWithThreeSquaresAndTheNotchTriangle) {
  const ConvexDecomposition d = DecomposeConvex(fixtures::LRoom());
  const std::vector<int> roots = Roots(d);
  ASSERT_EQ(roots.size(), 4u);
  int squares = 0;
  int notch = 0;
  for (int r : roots) {
    const ConvexPiece& piece = d.pieces[r];
    if (piece.vertices.size() == 4 && piece.Area() == 4.0) ++squares;
    // This triangle lies outside the L, in the corner its outline leaves open, and counts as a
    // piece too; comparing shared vertices ignores their order.
    if (piece.vertices.size() == 3 && piece.SharedVertices(Polygon({{4, 2}, {2, 4}, {2, 2}})).size() == 3) ++notch;
  }
  EXPECT_EQ(squares, 3);
  EXPECT_EQ(notch, 1);
  ExpectMergeInvariants(d);
}

TEST(ConvexMerging, NoMergeAcrossAFreeStandingWall) {
  const ConvexDecomposition d = DecomposeConvex(fixtures::RoomWithInnerWall());
  EXPECT_GE(Roots(d).size(), 2u);
  for (const GraphEdge& e : d.edges) {
    if (e.kind == WallEdge && e.sideA != -1 && e.sideB != -1) {
      EXPECT_NE(d.Root(e.sideA), d.Root(e.sideB));
    }
  }
  ExpectMergeInvariants(d);
}

TEST(ConvexMerging, OrderIsByDecreasingLengthThenLowerIndex) {
  detail::ConvexDecomposer d = fixtures::EmptyGraph();
  d.AddSegment(Vec2(0, 0), Vec2(1, 0), WallEdge);
  d.AddSegment(Vec2(0, 5), Vec2(0, 7), DiagonalEdge);
  d.AddSegment(Vec2(5, 5), Vec2(7, 5), CutEdge);
  d.AddSegment(Vec2(9, 9), Vec2(9, 9.5), WallEdge);
  d.AddSegment(Vec2(20, 0), Vec2(20, 2), DiagonalEdge);
  // The lengths are 1, 2, 2, 0.5 and 2: edges 1, 2 and 4 tie and keep index order, and walls and
  // cuts are listed along with the diagonals.
  EXPECT_EQ(d.MergeOrder(), std::vector<int>({1, 2, 4, 0, 3}));
}

TEST(ConvexMerging, RootFollowsTheChainAndOfMinusOneIsMinusOne) {
  ConvexDecomposition d;
  d.pieces.resize(4);
  d.pieces[0].mergedInto = 2;
  d.pieces[2].mergedInto = 3;
  EXPECT_EQ(d.Root(0), 3);
  EXPECT_EQ(d.Root(1), 1);
  EXPECT_EQ(d.Root(-1), -1);
  // Chains are followed, never shortened.
  EXPECT_EQ(d.pieces[0].mergedInto, 2);
}

TEST(ConvexMerging, MergingPrintsNothing) {
  detail::ConvexDecomposer d(fixtures::LRoom());
  for (const WallSegment& wall : fixtures::LRoom()) d.AddSegment(wall, WallEdge);
  d.AddCuts(fixtures::LRoom());
  d.Triangulate();
  d.CollectTriangles();
  const size_t triangles = d.pieces.size();
  // Capture starts here so that output from the earlier steps would not count against the merging.
  testing::internal::CaptureStdout();
  d.MergeTriangles();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The steps by hand give the records of the whole run.
  const ConvexDecomposition whole = DecomposeConvex(fixtures::LRoom());
  EXPECT_GT(d.pieces.size(), triangles);
  ASSERT_EQ(d.pieces.size(), whole.pieces.size());
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    EXPECT_EQ(d.pieces[i].vertices, whole.pieces[i].vertices);
    EXPECT_EQ(d.pieces[i].mergedInto, whole.pieces[i].mergedInto);
  }
}

}  // namespace
}  // namespace atlas
