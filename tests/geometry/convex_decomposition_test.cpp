/*
 * Runs the whole decomposition on small rooms and checks what a caller can observe. A recorder
 * passed as the observer copies the graph at each stage, and these copies are held against the
 * returned records, so a stage that is skipped, repeated or out of step shows up. Other tests
 * compare runs with and without the observer, capture both output streams, and drive a fan of
 * almost parallel walls past the limit on graph points to read the error.
 */
#include "geometry/convex_decomposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/geometry/decomposition_fixtures.h"

namespace atlas {
namespace {

using fixtures::CountEdges;
using fixtures::ExpectSameRecords;
using fixtures::StageRecorder;

// The name becomes the suffix of the generated test's name, so it has to be unique and made of
// letters, digits or underscores.
struct RoomCase {
  const char* name;
  std::vector<WallSegment> walls;
};

class DecompositionStages : public testing::TestWithParam<RoomCase> {};

TEST_P(DecompositionStages, TheObserverSeesEachStageOnceInOrder) {
  StageRecorder stages;
  const ConvexDecomposition d = DecomposeConvex(GetParam().walls, &stages);
  ASSERT_EQ(stages.events, StageRecorder::kEveryStage);
  // The references below index three graphs, so a wrong count must end the test here.
  ASSERT_EQ(stages.graphs.size(), 3u);
  const StageRecorder::Graph& walls = stages.graphs[0];
  const StageRecorder::Graph& cut = stages.graphs[1];
  const StageRecorder::Graph& triangulated = stages.graphs[2];
  // The walls alone, then the cuts added, then the diagonals: each graph extends the one before.
  EXPECT_EQ(CountEdges(ConvexDecomposition{walls.points, walls.edges, {}}, CutEdge), 0);
  // CountEdges takes a whole decomposition but reads just its edges, so the stage is wrapped with
  // an empty piece list.
  EXPECT_EQ(CountEdges(ConvexDecomposition{walls.points, walls.edges, {}}, DiagonalEdge), 0);
  EXPECT_EQ(CountEdges(ConvexDecomposition{cut.points, cut.edges, {}}, DiagonalEdge), 0);
  EXPECT_EQ(CountEdges(ConvexDecomposition{cut.points, cut.edges, {}}, CutEdge), CountEdges(d, CutEdge));
  EXPECT_LE(walls.points.size(), cut.points.size());
  EXPECT_LE(cut.edges.size(), triangulated.edges.size());
  // Merging adds no graph records.
  EXPECT_EQ(triangulated.points.size(), d.points.size());
  EXPECT_EQ(triangulated.edges.size(), d.edges.size());
  ExpectSameRecords(stages.finished, d);
}

INSTANTIATE_TEST_SUITE_P(Rooms, DecompositionStages,
                         testing::Values(RoomCase{"NoWalls", {}}, RoomCase{"SquareRoom", fixtures::SquareRoom()},
                                         RoomCase{"LRoom", fixtures::LRoom()},
                                         RoomCase{"RoomWithInnerWall", fixtures::RoomWithInnerWall()}),
                         [](const testing::TestParamInfo<RoomCase>& instance) { return instance.param.name; });

TEST(DecomposeConvex, AnObserverChangesNothing) {
  StageRecorder stages;
  ExpectSameRecords(DecomposeConvex(fixtures::RoomWithInnerWall(), &stages),
                    DecomposeConvex(fixtures::RoomWithInnerWall()));
}

TEST(DecomposeConvex, PrintsNothing) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  StageRecorder stages;
  DecomposeConvex(fixtures::LRoom(), &stages);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ConvexDecomposition, EdgeSegmentRunsFromTheFirstPointToTheSecond) {
  ConvexDecomposition d;
  d.points = {{Vec2(1, 2), 0}, {Vec2(4, 6), 1}};
  // The edge names point 1 first, so the segment starts at (4, 6) and ends at (1, 2); its length
  // is sqrt(3*3 + 4*4) = 5.
  d.edges = {GraphEdge{WallEdge, 1, 0, -1, -1}};
  const WallSegment s = d.EdgeSegment(0);
  EXPECT_EQ(s.start, Vec2(4, 6));
  EXPECT_EQ(s.End(), Vec2(1, 2));
  EXPECT_DOUBLE_EQ(s.Length(), 5.0);
}

// Walls about 1.2e-6 apart, each turned a little more than the last, between two long walls:
// every pair crosses, the crossings lie just over the merging distance apart, and the graph
// grows with the square of the walls.
std::vector<WallSegment> NearlyCoincidentFan(int count) {
  std::vector<WallSegment> walls;
  for (int i = 0; i < count; ++i) {
    // The sign alternates while the size grows: -1e-7, 2e-7, -3e-7 for the first three walls.
    const double angle = 1e-7 * (i % 2 == 1 ? 1.0 : -1.0) * (1 + i);
    walls.emplace_back(Vec2(0.0, 1.2e-6 * i), Vec2(10.0 * std::cos(angle), 10.0 * std::sin(angle)));
  }
  walls.emplace_back(Vec2(0.0, -1.0), Vec2(10.0, 0.0));
  walls.emplace_back(Vec2(0.0, 1.0), Vec2(10.0, 0.0));
  return walls;
}

TEST(DecomposeConvex, StopsWithOneLineWhenNearlyCoincidentWallsOutgrowTheBound) {
  // 100 fan walls plus the two long ones give the 102 in the message.
  const std::vector<WallSegment> walls = NearlyCoincidentFan(100);
  try {
    DecomposeConvex(walls);
    // Reached only when nothing was thrown; another exception type would pass the handler by and
    // fail the test as well.
    FAIL() << "no error";
  } catch (const DecompositionLimitError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("102 walls made " + std::to_string(kGraphPointsPerWall * 102 + kSpareGraphPoints) + " graph points"),
              std::string::npos)
        << what;
    EXPECT_EQ(what.find('\n'), std::string::npos);
  }
  // Below the bound the same kind of walls decompose.
  EXPECT_FALSE(DecomposeConvex(NearlyCoincidentFan(20)).pieces.empty());
}

}  // namespace
}  // namespace atlas
