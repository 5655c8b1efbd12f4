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
  EXPECT_FALSE(grid.AnyCrossesAround(across, Vec2(5, 5), 0.5));
  EXPECT_FALSE(grid.AnyCrosses(across, 1e-6));
  EXPECT_FALSE(Has(grid.Near(Vec2(5, 5), 1e-6), 0));
  // Its line still brings it to a segment on almost the same line.
  const WallSegment along(4.5, 4.5 + 1e-13, 5.5, 5.5 - 1e-13);
  EXPECT_EQ(grid.AnyCrossesAlongLine(along), along.Crosses(diagonal));
  grid.PlaceInCells(0);
  EXPECT_TRUE(grid.AnyCrossesAround(across, Vec2(5, 5), 0.5));
  EXPECT_TRUE(grid.AnyCrosses(across, 1e-6));
  EXPECT_TRUE(Has(grid.Near(Vec2(5, 5), 1e-6), 0));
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

INSTANTIATE_TEST_SUITE_P(Lines, SegmentGridScan, testing::Values(KnownLine::None, KnownLine::Own, KnownLine::Other));

}  // namespace
}  // namespace atlas
