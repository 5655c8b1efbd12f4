#include "geometry/segment_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace atlas {
namespace {

bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(SegmentGrid, SegmentAddedAgainLeavesItsOldPlace) {
  const std::vector<WallSegment> walls = {WallSegment(0, 0, 10, 0), WallSegment(0, 10, 10, 10)};
  SegmentGrid grid(GridFrame::Around(walls));
  grid.Add(0, walls[0]);
  grid.Add(0, walls[1]);
  EXPECT_FALSE(Has(grid.Near(Vec2(5, 0), 1e-6), 0));
  EXPECT_TRUE(Has(grid.Near(Vec2(5, 10), 1e-6), 0));
  EXPECT_FALSE(grid.AnyCrosses(WallSegment(5, -1, 5, 1), 1e-6));
  EXPECT_TRUE(grid.AnyCrosses(WallSegment(5, 9, 5, 11), 1e-6));
}

TEST(SegmentGrid, SegmentKeptOutOfTheCellsIsAnsweredByItsLineUntilPlaced) {
  const std::vector<WallSegment> walls = {WallSegment(0, 0, 10, 0), WallSegment(0, 10, 10, 10)};
  SegmentGrid grid(GridFrame::Around(walls));
  const WallSegment diagonal(1, 1, 9, 9);
  grid.AddToLines(0, diagonal);
  const WallSegment across(5, 4, 5, 6);
  long tests = 0;
  EXPECT_FALSE(grid.AnyCrossesAround(across, Vec2(5, 5), 0.5, tests));
  EXPECT_FALSE(grid.AnyCrosses(across, 1e-6));
  EXPECT_FALSE(Has(grid.Near(Vec2(5, 5), 1e-6), 0));
  // Its line still brings it to a segment on almost the same line.
  const WallSegment along(4.5, 4.5 + 1e-13, 5.5, 5.5 - 1e-13);
  EXPECT_EQ(grid.AnyCrossesAlongLine(along, nullptr, tests), along.Crosses(diagonal));
  grid.PlaceInCells(0);
  EXPECT_TRUE(grid.AnyCrossesAround(across, Vec2(5, 5), 0.5, tests));
  EXPECT_TRUE(grid.AnyCrosses(across, 1e-6));
  EXPECT_TRUE(Has(grid.Near(Vec2(5, 5), 1e-6), 0));
}

TEST(SegmentGrid, AroundAPointTestsOnlyTheSegmentsThatComeWithinReach) {
  const std::vector<WallSegment> walls = {WallSegment(0, 0, 10, 0), WallSegment(0, 10, 10, 10)};
  SegmentGrid grid(GridFrame::Around(walls));
  grid.Add(0, WallSegment(6, 5, 10, 5));
  const WallSegment across(8, 4, 8, 6);
  ASSERT_TRUE(across.Crosses(WallSegment(6, 5, 10, 5)));
  long tests = 0;
  // The cells are about 7 wide: the segment passes the cell of (3, 5), 3 away from it.
  EXPECT_FALSE(grid.AnyCrossesAround(across, Vec2(3, 5), 0.5, tests));
  EXPECT_EQ(tests, 0);
  EXPECT_TRUE(grid.AnyCrossesAround(across, Vec2(5.6, 5), 0.5, tests));
  EXPECT_EQ(tests, 1);
}

TEST(SegmentGrid, AlongTheLineBetweenTwoIdsAsksOnlyTheSegmentsAddedBetween) {
  const std::vector<WallSegment> walls = {WallSegment(0, 0, 30, 30)};
  SegmentGrid grid(GridFrame::Around(walls));
  const WallSegment crossed(0, 0, 10, 10);
  grid.AddToLines(0, crossed);
  grid.AddToLines(1, WallSegment(20, 20, 30, 30));
  // Tilted a little off the line, it crosses the first segment at (5, 5) and not the second.
  const WallSegment along(4.5, 4.5 + 1e-9, 5.5, 5.5 - 1e-9);
  ASSERT_TRUE(along.Crosses(crossed));
  long tests = 0;
  EXPECT_TRUE(grid.AnyCrossesAlongLineBetween(along, nullptr, 0, 2, tests));
  EXPECT_FALSE(grid.AnyCrossesAlongLineBetween(along, nullptr, 1, 2, tests));
  grid.AddToLines(2, WallSegment(5, 5 - 1e-3, 5, 5 + 1e-3));
  EXPECT_FALSE(grid.AnyCrossesAlongLineBetween(along, nullptr, 1, 3, tests)) << "not on the line";
  // The same segments kept by their lines alone.
  SegmentGrid lines = SegmentGrid::LinesOnly(GridFrame::Around(walls), 2);
  lines.AddToLines(0, WallSegment(20, 20, 30, 30));
  lines.AddToLines(1, crossed);
  EXPECT_TRUE(lines.AnyCrossesAlongLineBetween(along, nullptr, 0, 2, tests));
  EXPECT_FALSE(lines.AnyCrossesAlongLineBetween(along, nullptr, 0, 1, tests));
}

// How the segments are handed to the grid: plainly, with their own lines, or with the lines of
// other segments, which the grid must not take for theirs.
enum class KnownLine { None, Own, Other };

// Segments on a few shared lines (so that far collinear pairs occur), some moved to new places,
// against a scan of all of them with WallSegment::Crosses. Enough moves (a fifth of them to
// lines of their own) that the line bins' table grows.
class SegmentGridScan : public testing::TestWithParam<KnownLine> {};

TEST_P(SegmentGridScan, AnyCrossesAnswersAsAScanWould) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> along(0.0, 50.0), slope(-0.3, 0.3);
  std::uniform_int_distribution<int> line(0, 4);
  auto draw = [&] {
    const int k = line(rng);
    const double x0 = along(rng), x1 = along(rng), m = 0.1 * (k - 2);
    return k == 4 ? WallSegment(x0, along(rng), x1, along(rng)) : WallSegment(x0, 3.1 * k + m * x0, x1, 3.1 * k + m * x1);
  };
  std::vector<WallSegment> segments(300);
  for (WallSegment& s : segments) s = draw();
  SegmentGrid grid(GridFrame::Around(segments));
  auto add = [&](int i) {
    const SegmentGrid::Line own = SegmentGrid::LineOf(segments[i]);
    const SegmentGrid::Line other = SegmentGrid::LineOf(segments[(i + 1) % segments.size()]);
    if (GetParam() == KnownLine::None) grid.Add(i, segments[i]);
    if (GetParam() == KnownLine::Own) grid.Add(i, segments[i], &own);
    if (GetParam() == KnownLine::Other) grid.Add(i, segments[i], &other);
  };
  for (int i = 0; i < static_cast<int>(segments.size()); ++i) add(i);
  for (int move = 0; move < 3000; ++move) {
    const int i = move % 300;
    segments[i] = draw();
    add(i);
  }
  int crossed = 0;
  for (int q = 0; q < 2000; ++q) {
    const WallSegment query = q % 2 == 0 ? draw() : WallSegment(along(rng), slope(rng), along(rng), slope(rng) + 3.1);
    bool scan = false;
    for (const WallSegment& s : segments) scan = scan || s.Crosses(query);
    const SegmentGrid::Line own = SegmentGrid::LineOf(query);
    ASSERT_EQ(grid.AnyCrosses(query, 1e-6), scan) << q;
    ASSERT_EQ(grid.AnyCrosses(query, 1e-6, &own), scan) << q;
    crossed += scan ? 1 : 0;
    const std::vector<int> crossing = grid.Crossing(query, 1e-6);
    for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
      if (segments[i].Crosses(query)) {
        ASSERT_TRUE(Has(crossing, i)) << q << " " << i;
      }
    }
  }
  // Both answers occur often.
  EXPECT_GT(crossed, 200);
  EXPECT_LT(crossed, 1900);
}

// Points on, beside and just past the ends of segments in every direction, where the cells'
// reach and the segments' bounding boxes are both close: Near must answer every segment that
// a scan finds within the reach.
TEST(SegmentGrid, NearAnswersEverySegmentWithinReachAsAScanWould) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coordinate(0.0, 40.0), unit(-1.0, 1.0), part(-0.1, 1.1);
  std::vector<WallSegment> segments(400);
  for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
    const double x = coordinate(rng), y = coordinate(rng);
    // A quarter of them exactly along an axis, whose bounding boxes are flat.
    const int kind = i % 4;
    segments[i] = kind == 0 ? WallSegment(x, y, x + 5.0 * unit(rng), y)
                  : kind == 1 ? WallSegment(x, y, x, y + 5.0 * unit(rng))
                              : WallSegment(x, y, x + 5.0 * unit(rng), y + 5.0 * unit(rng));
  }
  SegmentGrid grid(GridFrame::Around(segments));
  for (int i = 0; i < static_cast<int>(segments.size()); ++i) grid.Add(i, segments[i]);
  constexpr double kReach = 2e-6;
  int near = 0;
  for (int q = 0; q < 4000; ++q) {
    const WallSegment& on = segments[q % segments.size()];
    const Vec2 p = on.start + on.direction * part(rng) + Vec2(unit(rng), unit(rng)) * (1.5 * kReach);
    const std::vector<int> found = grid.Near(p, kReach);
    for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
      if (segments[i].ShortestConnection(p.x, p.y, 0.0).Length() <= kReach) {
        ++near;
        ASSERT_TRUE(Has(found, i)) << q << " " << i;
      }
    }
  }
  // Both answers occur often.
  EXPECT_GT(near, 400);
  EXPECT_LT(near, 3600);
}

INSTANTIATE_TEST_SUITE_P(Lines, SegmentGridScan, testing::Values(KnownLine::None, KnownLine::Own, KnownLine::Other));

}  // namespace
}  // namespace atlas
