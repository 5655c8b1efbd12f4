/*
 * Checks the convex decomposition from single graph steps up to whole runs. The graph tests start
 * from an empty builder, add walls, points or cuts by hand, and read back its point and edge
 * lists, where an index is the position in order of adding. The later tests mostly run
 * DecomposeConvex on small rooms and look at the cuts, the triangles and the links between pieces
 * and edges. Results are looked up by exact position, so the expected coordinates must be those
 * the graph stores, including the position kept when close points become one.
 */
#include "geometry/detail/convex_decomposer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geometry/decomposition_fixtures.h"

namespace atlas {
namespace {

using fixtures::CountEdges;
using fixtures::EmptyGraph;
using fixtures::FindEdge;

// Every edge, as its two end positions, must be one of `expected` (either direction).
template <typename Records>
void ExpectEdges(const Records& d, const std::vector<WallSegment>& expected) {
  // Equal counts together with every expected edge being found rule out extra edges, as long as
  // `expected` lists no edge twice. A failed ASSERT leaves only this helper; the calling test goes
  // on.
  ASSERT_EQ(d.edges.size(), expected.size());
  for (const WallSegment& s : expected) EXPECT_NE(FindEdge(d, s.start, s.End()), -1) << s.start.x << "," << s.start.y;
}

// Walls are added in the order listed, and the order matters. A wall ending on the middle of an
// earlier one splits it, giving three edges, while a wall laid later over an existing end point
// stays whole, giving two.
struct GraphCase {
  const char* name;
  std::vector<WallSegment> walls;
  size_t points;
  std::vector<WallSegment> edges;
};

class WallGraph : public testing::TestWithParam<GraphCase> {};

TEST_P(WallGraph, WallsBecomeTheExpectedEdges) {
  detail::ConvexDecomposer d = EmptyGraph();
  for (const WallSegment& wall : GetParam().walls) d.AddSegment(wall, WallEdge);
  EXPECT_EQ(d.points.size(), GetParam().points);
  ExpectEdges(d, GetParam().edges);
  for (const GraphEdge& e : d.edges) {
    EXPECT_EQ(e.kind, WallEdge);
    // Sides are filled in only once there are triangles, so a graph made of walls alone has -1,
    // meaning no piece, on both.
    EXPECT_EQ(e.sideA, -1);
    EXPECT_EQ(e.sideB, -1);
  }
}

// In the first case the four ends and the crossing at (1, 1) make five points, and each wall
// becomes two edges. Ends 5e-7 apart become one point, whereas ends exactly 1e-6 apart stay two,
// so the tolerance itself counts as apart. A wall of length 1e-7 has both ends in one point and
// remains as an edge from that point to itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallGraph,
    testing::Values(
        GraphCase{"CrossingInTheMiddles",
                  {{0, 1, 2, 1}, {1, 0, 1, 2}},
                  5,
                  {{0, 1, 1, 1}, {1, 1, 2, 1}, {1, 0, 1, 1}, {1, 1, 1, 2}}},
        GraphCase{
            "EndingOnAnEarlierMiddle", {{0, 0, 2, 0}, {1, 0, 1, 1}}, 4, {{0, 0, 1, 0}, {1, 0, 2, 0}, {1, 0, 1, 1}}},
        // A new edge is split only where it crosses properly, not at a point lying inside it.
        GraphCase{"PassingAnEarlierEnd", {{1, 0, 1, 1}, {0, 0, 2, 0}}, 4, {{1, 0, 1, 1}, {0, 0, 2, 0}}},
        GraphCase{"OverlappingBeyondAnEarlierEnd", {{0, 0, 1, 0}, {0, 0, 2, 0}}, 3, {{0, 0, 1, 0}, {0, 0, 2, 0}}},
        GraphCase{"EndsCloserThanTheTolerance", {{0, 0, 1, 0}, {1 + 5e-7, 0, 1, 1}}, 3, {{0, 0, 1, 0}, {1, 0, 1, 1}}},
        GraphCase{"EndsExactlyAtTheTolerance", {{0, 0, 0, 1e-6}}, 2, {{0, 0, 0, 1e-6}}},
        GraphCase{"WallPassedTwice", {{0, 0, 2, 0}, {2, 0, 2, 1}, {0, 0, 2, 0}}, 3, {{0, 0, 2, 0}, {2, 0, 2, 1}}},
        // A wall split before it comes again matches no edge: it returns as one edge over its pieces.
        GraphCase{"SplitWallPassedTwice",
                  {{0, 0, 2, 0}, {1, -1, 1, 1}, {0, 0, 2, 0}},
                  5,
                  {{0, 0, 1, 0}, {1, 0, 2, 0}, {1, -1, 1, 0}, {1, 0, 1, 1}, {0, 0, 2, 0}}},
        GraphCase{"ReversedDuplicate", {{0, 0, 2, 0}, {2, 0, 0, 0}}, 2, {{0, 0, 2, 0}}},
        GraphCase{"ShorterThanTheTolerance", {{3, 3, 3 + 1e-7, 3}}, 1, {{3, 3, 3, 3}}}),
    [](const testing::TestParamInfo<GraphCase>& instance) { return instance.param.name; });

TEST(ConvexDecomposerGraph, CloseEndPointsKeepThePositionAddedFirst) {
  detail::ConvexDecomposer d = EmptyGraph();
  EXPECT_EQ(d.AddPoint({1, 1}, 0), 0);
  // The second position is 9e-7 away, so index 0 comes back and the new position and cut flag are
  // both ignored. The later look-ups bracket the tolerance: 9e-7 away is found, 1.1e-6 away is
  // not.
  EXPECT_EQ(d.AddPoint({1 + 9e-7, 1}, 1), 0);
  EXPECT_EQ(d.points[0].position, Vec2(1, 1));
  EXPECT_EQ(d.points[0].cutPoint, 0);
  EXPECT_TRUE(d.HasPoint({1, 1 - 9e-7}));
  EXPECT_FALSE(d.HasPoint({1, 1 + 1.1e-6}));
}

// The last wall is split by the others into pieces that rounding reports as crossing the whole
// wall, along which they lie, at an infinite point. That point used to be added, spread to every
// edge as undefined points and crashed the triangulation.
TEST(ConvexDecomposerGraph, CrossingsReportedOnlyByRoundingAddNoPoint) {
  const std::vector<WallSegment> walls = {
      {0.0015708499426409755, 1.53330043545322, 3.2653215148754979, 3.0411460292049219},
      {3.6116001889736777, 1.6970072584908802, 2.6390315482790445, 0.15079204333407303},
      {4.9351003068403818, 1.958746244386661, 0.2683963350837395, 2.5947956713608451},
      {0.96670843702003562, 3.8042360096569201, 1.1718685223796881, 4.4757726612443918},
      {4.0121237073073051, 0.88634753663235311, 3.4080809034476793, 4.9116990345369418},
      {0.03554458741572121, 3.9895682774927765, 4.3431370789838342, 3.51049381811095},
      {2.6249051260361149, 0.30229929461511351, 2.6382872765912806, 3.6329073996808026},
      {2.3695273575118638, 1.6582249057903333, 4.2863862592888839, 4.2578553520297628}};
  const ConvexDecomposition d = DecomposeConvex(walls);
  for (const GraphPoint& p : d.points) {
    EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
  }
  // The finite check would miss a false crossing at an ordinary position; the exact count catches
  // that too.
  EXPECT_EQ(d.points.size(), 55u);
  EXPECT_FALSE(d.pieces.empty());
}

TEST(ConvexDecomposerGraph, SplittingKeepsTheKindAndRunsBothPiecesToTheNewPoint) {
  detail::ConvexDecomposer d = EmptyGraph();
  d.AddSegment(Vec2(0, 0), Vec2(2, 0), CutEdge);
  ASSERT_EQ(d.points.size(), 2u);
  // The ends of a cut are themselves marked as cut points.
  EXPECT_EQ(d.points[0].cutPoint, 1);
  ASSERT_EQ(d.AddPoint(Vec2(0.5, 0), 0), 2);
  ASSERT_EQ(d.edges.size(), 2u);
  // Edge 0 ran from point 0 to point 1. It keeps its index and first point and now ends at the new
  // point 2, while the appended edge runs from the old end 1 to 2, against the original direction.
  // Code that holds an edge index across a split therefore holds only one of the pieces.
  EXPECT_EQ(d.edges[0].first, 0);
  EXPECT_EQ(d.edges[0].second, 2);
  EXPECT_EQ(d.edges[1].first, 1);
  EXPECT_EQ(d.edges[1].second, 2);
  EXPECT_EQ(d.edges[1].kind, CutEdge);
  EXPECT_EQ(d.AddPoint(Vec2(5, 5), 0), 3);
  EXPECT_EQ(d.edges.size(), 2u);
  EXPECT_FALSE(d.SplitEdgesAt(3));
}

TEST(ConvexDecomposerGraph, CrossingPointsOfACutAreCutPointsAndDuplicatesReturnTheExistingEdge) {
  detail::ConvexDecomposer d = EmptyGraph();
  d.AddSegment(Vec2(0, 1), Vec2(4, 1), WallEdge);
  d.AddSegment(Vec2(0, 3), Vec2(4, 3), WallEdge);
  const int last = d.AddSegment(Vec2(2, 0), Vec2(2, 4), CutEdge);
  // The cut is split into three pieces between its two crossings; the last appended is returned.
  EXPECT_EQ(last, static_cast<int>(d.edges.size()) - 1);
  // Each of the two walls is split once, making four edges, and the cut adds three.
  EXPECT_EQ(d.edges.size(), 7u);
  EXPECT_EQ(CountEdges(d, CutEdge), 3);
  // AddPoint serves as a look-up here: the crossing already exists, so its index is returned, and
  // the 0 passed does not clear its cut mark.
  const int crossing = d.AddPoint({2, 1}, 0);
  EXPECT_EQ(d.points[crossing].cutPoint, 1);
  const int wallPiece = FindEdge(d, {0, 1}, {2, 1});
  ASSERT_NE(wallPiece, -1);
  // Asking for the same edge in the opposite direction and as another kind returns the existing
  // index and leaves the kind as it was.
  EXPECT_EQ(d.AddSegment(Vec2(2, 1), Vec2(0, 1), DiagonalEdge), wallPiece);
  EXPECT_EQ(d.edges[wallPiece].kind, WallEdge);
  EXPECT_TRUE(d.HasEdge(d.edges[wallPiece].second, d.edges[wallPiece].first));
}

// Two walls meeting at (2, 1) and two free points, each facing both walls. The long cuts from
// the points cross each other; the short ones to the wall ends are kept.
struct ThinningCase {
  const char* name;
  Vec2 lowPoint;
  std::vector<WallSegment> cuts;
};

class CutThinning : public testing::TestWithParam<ThinningCase> {};

TEST_P(CutThinning, CrossingCandidatesKeepOnlyTheStrictlyShorter) {
  const std::vector<WallSegment> walls{{2, -1, 2, 1}, {0, 1, 2, 1}};
  detail::ConvexDecomposer d = EmptyGraph();
  for (const WallSegment& wall : walls) d.AddSegment(wall, WallEdge);
  d.AddPoint({0, 0}, 0);
  d.AddPoint(GetParam().lowPoint, 0);
  d.AddCuts(walls);
  // The count is exact, so a candidate that should have been dropped fails the test as well as one
  // that is missing.
  ASSERT_EQ(CountEdges(d, CutEdge), static_cast<int>(GetParam().cuts.size()));
  for (const WallSegment& cut : GetParam().cuts) {
    const int e = FindEdge(d, cut.start, cut.End());
    ASSERT_NE(e, -1) << cut.start.x << "," << cut.start.y << " to " << cut.End().x << "," << cut.End().y;
    EXPECT_EQ(d.edges[e].kind, CutEdge);
  }
}

// The long candidates are (0, 0) to (2, 0), of length 2, and the one from the low point straight
// up to y = 1. From (1, -1) that is also 2 long, so neither is strictly shorter and both go. From
// (1, -0.5) it is 1.5 long and stays, and only the other is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutThinning,
    testing::Values(ThinningCase{"EqualLengthsBothDropped", {1, -1}, {{0, 0, 0, 1}, {1, -1, 2, -1}}},
                    ThinningCase{"ShorterSurvives", {1, -0.5}, {{0, 0, 0, 1}, {1, -0.5, 1, 1}, {1, -0.5, 2, -0.5}}}),
    [](const testing::TestParamInfo<ThinningCase>& instance) { return instance.param.name; });

TEST(ConvexDecomposerCuts, SquareRoomGetsNone) {
  const ConvexDecomposition d = DecomposeConvex(fixtures::SquareRoom());
  // The shortest line from a corner to an opposite wall runs along a wall that is already there,
  // as from (0, 0) to (4, 0), so there is nothing to add.
  EXPECT_EQ(CountEdges(d, CutEdge), 0);
  EXPECT_EQ(d.points.size(), 4u);
}

TEST(ConvexDecomposerCuts, LRoomGetsExactlyTheTwoCutsFromTheReflexCorner) {
  const ConvexDecomposition d = DecomposeConvex(fixtures::LRoom());
  ASSERT_EQ(CountEdges(d, CutEdge), 2);
  for (const Vec2& foot : {Vec2(2, 0), Vec2(0, 2)}) {
    const int cut = FindEdge(d, {2, 2}, foot);
    ASSERT_NE(cut, -1);
    EXPECT_EQ(d.edges[cut].kind, CutEdge);
    const int footPoint = fixtures::FindPoint(d, foot);
    ASSERT_NE(footPoint, -1);
    EXPECT_EQ(d.points[footPoint].cutPoint, 1);
  }
  // Each cut split the wall it lands on.
  EXPECT_NE(FindEdge(d, {0, 0}, {2, 0}), -1);
  EXPECT_NE(FindEdge(d, {2, 0}, {4, 0}), -1);
  EXPECT_NE(FindEdge(d, {0, 0}, {0, 2}), -1);
  EXPECT_NE(FindEdge(d, {0, 2}, {0, 4}), -1);
  // Six walls, two of them split once by the foot of a cut, make eight wall edges.
  EXPECT_EQ(CountEdges(d, WallEdge), 8);
}

TEST(ConvexDecomposerCuts, FreeWallEndsCutToEveryFacingWall) {
  const ConvexDecomposition d = DecomposeConvex(fixtures::RoomWithInnerWall());
  for (const WallSegment& cut :
       std::vector<WallSegment>{{3, 1, 3, 0}, {3, 1, 0, 1}, {3, 1, 6, 1}, {3, 3, 3, 4}, {3, 3, 0, 3}, {3, 3, 6, 3}}) {
    const int e = FindEdge(d, cut.start, cut.End());
    ASSERT_NE(e, -1) << cut.End().x << "," << cut.End().y;
    EXPECT_EQ(d.edges[e].kind, CutEdge);
  }
  // Three for each free end: from (3, 1) the top wall lies behind the inner wall itself, so that
  // end faces only the other three. The room's corners add none.
  EXPECT_EQ(CountEdges(d, CutEdge), 6);
}

TEST(ConvexDecomposerTriangles, SquareRoomGivesTwoTrianglesSharingOneDiagonal) {
  const ConvexDecomposition d = DecomposeConvex(fixtures::SquareRoom());
  ASSERT_EQ(CountEdges(d, DiagonalEdge), 1);
  // The two triangles come first in the list; the lower bound leaves room for pieces added by
  // merging after them.
  ASSERT_GE(d.pieces.size(), 2u);
  EXPECT_EQ(d.pieces[0].vertices.size(), 3u);
  EXPECT_EQ(d.pieces[1].vertices.size(), 3u);
  for (const GraphEdge& e : d.edges) {
    if (e.kind == DiagonalEdge) {
      // The first triangle to claim an edge takes sideA and the second sideB, so an edge with a
      // single triangle has its -1 in sideB.
      EXPECT_EQ(e.sideA, 0);
      EXPECT_EQ(e.sideB, 1);
    } else {
      // Each wall is a hull side: one triangle only.
      EXPECT_NE(e.sideA, -1);
      EXPECT_EQ(e.sideB, -1);
    }
  }
}

TEST(ConvexDecomposerTriangles, TriangleEdgesAreItsSidesInVertexOrder) {
  const ConvexDecomposition d = DecomposeConvex(fixtures::LRoom());
  // Stops at the first piece that does not have three vertices, since merged pieces follow the
  // triangles in the list.
  for (int t = 0; t < static_cast<int>(d.pieces.size()) && d.pieces[t].vertices.size() == 3; ++t) {
    const ConvexPiece& triangle = d.pieces[t];
    ASSERT_EQ(triangle.edges.size(), 3u);
    // Counterclockwise, as the triangulation gives them.
    const Vec2 a = triangle.vertices[0], b = triangle.vertices[1], c = triangle.vertices[2];
    // This is twice the signed area, so a clockwise triangle fails and so does a flat one, which
    // gives 0.
    EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0);
    for (int i = 0; i < 3; ++i) {
      // Edge i joins vertex i to the next one, with the last wrapping round to vertex 0. The check
      // below follows the link back, from the edge to this triangle.
      EXPECT_EQ(triangle.edges[i], FindEdge(d, triangle.vertices[i], triangle.vertices[(i + 1) % 3]));
      const GraphEdge& e = d.edges[triangle.edges[i]];
      EXPECT_TRUE(e.sideA == t || e.sideB == t);
    }
  }
}

TEST(ConvexDecomposerTriangles, LRoomNotchTriangleHasItsHullSideOpen) {
  const ConvexDecomposition d = DecomposeConvex(fixtures::LRoom());
  // The triangulation fills the convex hull, so the notch outside the room gets a triangle too.
  // Its outer side from (4, 2) to (2, 4) is no wall, hence a diagonal, and has nothing beyond it.
  const int hull = FindEdge(d, {4, 2}, {2, 4});
  ASSERT_NE(hull, -1);
  EXPECT_EQ(d.edges[hull].kind, DiagonalEdge);
  EXPECT_NE(d.edges[hull].sideA, -1);
  EXPECT_EQ(d.edges[hull].sideB, -1);
  const ConvexPiece& notch = d.pieces[d.edges[hull].sideA];
  // Three shared vertices identify the triangle whichever vertex its list begins with.
  EXPECT_EQ(notch.SharedVertices(Polygon({{4, 2}, {2, 4}, {2, 2}})).size(), 3u);
}

TEST(ConvexDecomposerTriangles, IsCleanRejectsTrianglesHoldingAPointOrCrossedByAnEdge) {
  detail::ConvexDecomposer d = EmptyGraph();
  d.AddSegment(Vec2(0, 0), Vec2(4, 0), WallEdge);
  d.AddSegment(Vec2(4, 0), Vec2(0, 4), WallEdge);
  const ConvexPiece triangle({{0, 0}, {4, 0}, {0, 4}});
  // The graph's edges run along two sides of the triangle and its points are the corners; neither
  // counts as a disturbance.
  EXPECT_TRUE(d.IsClean(triangle));
  // A graph point within the tolerance of a corner is that corner.
  d.AddPoint({5e-7, 4}, 0);
  EXPECT_TRUE(d.IsClean(triangle));
  // Each rejection gets its own builder, so that only one cause is present: a point strictly
  // inside, then a point in the middle of a side, then an edge.
  detail::ConvexDecomposer withPoint = EmptyGraph();
  withPoint.AddPoint({1, 1}, 0);
  EXPECT_FALSE(withPoint.IsClean(triangle));
  detail::ConvexDecomposer onSide = EmptyGraph();
  onSide.AddPoint({2, 0}, 0);
  EXPECT_FALSE(onSide.IsClean(triangle));
  detail::ConvexDecomposer crossed = EmptyGraph();
  // This edge ends at x = -0.5, outside the triangle, and does no harm. The next one continues
  // through the side x = 0 at (0, 1).
  crossed.AddSegment(Vec2(-1, 1), Vec2(-0.5, 1), WallEdge);
  EXPECT_TRUE(crossed.IsClean(triangle));
  crossed.AddSegment(Vec2(-0.5, 1), Vec2(0.5, 1), WallEdge);
  EXPECT_FALSE(crossed.IsClean(triangle));
}

struct EmptyCase {
  const char* name;
  std::vector<WallSegment> walls;
  size_t points;
};

class NoTriangles : public testing::TestWithParam<EmptyCase> {};

TEST_P(NoTriangles, DegenerateWallsGiveNoPieces) {
  fixtures::StageRecorder stages;
  const ConvexDecomposition d = DecomposeConvex(GetParam().walls, &stages);
  EXPECT_EQ(d.points.size(), GetParam().points);
  EXPECT_TRUE(d.pieces.empty());
  EXPECT_EQ(CountEdges(d, DiagonalEdge), 0);
  // Every stage is still shown.
  EXPECT_EQ(stages.events, fixtures::StageRecorder::kEveryStage);
}

// None of these point sets spans an area. The collinear walls share ends at x = 1 and x = 2, which
// leaves four points, and the wall given in both directions leaves two.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoTriangles,
    testing::Values(EmptyCase{"EmptyWallList", {}, 0}, EmptyCase{"ShorterThanTheTolerance", {{1, 1, 1, 1 + 1e-7}}, 1},
                    EmptyCase{"CollinearPointsOnly", {{0, 0, 1, 0}, {2, 0, 3, 0}, {1, 0, 2, 0}}, 4},
                    EmptyCase{"TwoPoints", {{0, 0, 1, 1}, {1, 1, 0, 0}}, 2}),
    [](const testing::TestParamInfo<EmptyCase>& instance) { return instance.param.name; });

TEST(ConvexDecomposer, WallsPassedTwiceGiveTheSamePieces) {
  std::vector<WallSegment> walls = fixtures::RoomWithInnerWall();
  // This wall crosses the inner one at (3, 2) and ends on the middles of both side walls, so
  // several walls are already split when the second copy arrives.
  walls.emplace_back(0, 2, 6, 2);
  std::vector<WallSegment> twice = walls;
  twice.insert(twice.end(), walls.begin(), walls.end());
  const ConvexDecomposition once = DecomposeConvex(walls);
  const ConvexDecomposition again = DecomposeConvex(twice);
  EXPECT_EQ(once.points.size(), again.points.size());
  ASSERT_EQ(once.pieces.size(), again.pieces.size());
  // Edge lists are left out of the comparison because a split wall that comes again adds an edge
  // over its pieces. The vertices and merge targets must still agree index by index.
  for (size_t i = 0; i < once.pieces.size(); ++i) {
    EXPECT_EQ(once.pieces[i].vertices, again.pieces[i].vertices);
    EXPECT_EQ(once.pieces[i].mergedInto, again.pieces[i].mergedInto);
  }
}

TEST(ConvexDecomposer, TwoDecompositionsOfTheSameWallsAreIdentical) {
  std::vector<WallSegment> walls = fixtures::Room({{0, 0}, {9, 0}, {9, 1}, {10, 1}, {10, 7}, {0, 7}});
  // Three stubs of different heights, 2.7, 2.95 and 3.2, rise from the bottom wall.
  for (double x : {2.0, 4.5, 7.0}) walls.emplace_back(x, 0, x, 2.5 + x / 10);
  walls.emplace_back(0, 4, 3.3, 4);
  walls.emplace_back(4.1, 4, 10, 4.7);
  walls.emplace_back(1, 6, 8, 5.5);
  const ConvexDecomposition a = DecomposeConvex(walls);
  const ConvexDecomposition b = DecomposeConvex(walls);
  fixtures::ExpectSameRecords(a, b);
  // Makes sure the room does produce cuts, so that the comparison above covers them as well.
  EXPECT_GT(CountEdges(a, CutEdge), 0);
}

TEST(ConvexDecomposer, TimingsAreRecordedPerStageWhenAsked) {
  DecompositionTimings timings;
  DecomposeConvex(fixtures::LRoom(), nullptr, &timings);
  // Strictly positive, so a stage whose time stayed at zero fails.
  for (double ms : {timings.graph, timings.cuts, timings.triangulation, timings.collection, timings.merging}) {
    EXPECT_GT(ms, 0.0);
  }
}

}  // namespace
}  // namespace atlas
