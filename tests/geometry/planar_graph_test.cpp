// The planar graph keeps its look-ups in step with every record as it is appended or replaced:
// points are found at once, edges by either end, a replaced edge leaves its old ends, and an
// edge kept to the lines joins the cells only when placed there.
#include "geometry/detail/planar_graph.h"

#include <gtest/gtest.h>

#include <vector>

namespace atlas {
namespace {

detail::PlanarGraph GraphOver(const std::vector<WallSegment>& walls) {
  return detail::PlanarGraph(GridFrame::Around(walls));
}

TEST(PlanarGraph, FindsEachRecordAsItIsAppendedAndEachEdgeByEitherEnd) {
  detail::PlanarGraph graph = GraphOver({WallSegment(0, 0, 10, 10)});
  const int a = graph.AppendPoint(Vec2(1, 1), 0);
  const int b = graph.AppendPoint(Vec2(4, 1), 1);
  const int c = graph.AppendPoint(Vec2(4, 5), 0);
  const auto exactly = [&](const Vec2& p) {
    return graph.FirstPointNear(p, 1e-9, [&](int i) { return graph.Points()[i].position == p; });
  };
  EXPECT_EQ(exactly(Vec2(4, 1)), b);
  EXPECT_EQ(exactly(Vec2(2, 2)), -1);
  EXPECT_EQ(graph.Points()[b].cutPoint, 1);
  const int ab = graph.AppendEdge(GraphEdge{WallEdge, a, b, -1, -1});
  const int bc = graph.AppendEdge(GraphEdge{CutEdge, b, c, -1, -1});
  EXPECT_EQ(graph.FirstEdgeJoining(a, b), ab);
  EXPECT_EQ(graph.FirstEdgeJoining(c, b), bc);
  EXPECT_EQ(graph.FirstEdgeJoining(a, c), -1);
  // The lowest of two edges joining the same points.
  graph.AppendEdge(GraphEdge{DiagonalEdge, b, a, -1, -1});
  EXPECT_EQ(graph.FirstEdgeJoining(b, a), ab);
  EXPECT_EQ(graph.EdgeSegment(bc).End(), Vec2(4, 5));
}

TEST(PlanarGraph, AReplacedEdgeLeavesItsOldEndsAndItsOldPlace) {
  detail::PlanarGraph graph = GraphOver({WallSegment(0, 0, 10, 10)});
  const int a = graph.AppendPoint(Vec2(1, 1), 0);
  const int b = graph.AppendPoint(Vec2(9, 1), 0);
  const int m = graph.AppendPoint(Vec2(5, 1), 0);
  const int edge = graph.AppendEdge(GraphEdge{WallEdge, a, b, -1, -1});
  EXPECT_EQ(graph.EdgeLookup().Near(Vec2(8, 1), 1e-6), std::vector<int>{edge});
  graph.ReplaceEdge(edge, GraphEdge{WallEdge, a, m, -1, -1});
  EXPECT_EQ(graph.FirstEdgeJoining(a, b), -1);
  EXPECT_EQ(graph.FirstEdgeJoining(a, m), edge);
  EXPECT_TRUE(graph.EdgeLookup().Near(Vec2(8, 1), 1e-6).empty());
  EXPECT_EQ(graph.EdgeLookup().Near(Vec2(3, 1), 1e-6), std::vector<int>{edge});
}

TEST(PlanarGraph, AnEdgeKeptToTheLinesJoinsTheCellsWhenPlacedAndSidesFillInTurn) {
  detail::PlanarGraph graph = GraphOver({WallSegment(0, 0, 10, 10)});
  const int a = graph.AppendPoint(Vec2(1, 1), 0);
  const int b = graph.AppendPoint(Vec2(9, 9), 0);
  const WallSegment diagonal(Vec2(1, 1), Vec2(8, 8));
  const int edge = graph.AppendEdgeToLines(GraphEdge{DiagonalEdge, a, b, -1, -1}, SegmentGrid::LineOf(diagonal));
  EXPECT_EQ(graph.OutOfCells(), std::vector<int>{edge});
  EXPECT_EQ(graph.FirstEdgeJoining(b, a), edge) << "the lists by lower end hold it at once";
  EXPECT_TRUE(graph.EdgeLookup().Near(Vec2(5, 5), 1e-6).empty());
  graph.PlaceInCells();
  EXPECT_TRUE(graph.OutOfCells().empty());
  EXPECT_EQ(graph.EdgeLookup().Near(Vec2(5, 5), 1e-6), std::vector<int>{edge});
  graph.RecordSide(edge, 7);
  graph.RecordSide(edge, 8);
  EXPECT_EQ(graph.Edges()[edge].sideA, 7);
  EXPECT_EQ(graph.Edges()[edge].sideB, 8);
}

}  // namespace
}  // namespace atlas
