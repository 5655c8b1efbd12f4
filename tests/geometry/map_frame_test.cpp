/*
 * Checks the flip from image rows, counted downwards, to heights counted up from the bottom edge,
 * for walls and for pixel points.
 */
#include "geometry/map_frame.h"

#include <gtest/gtest.h>

namespace atlas {
namespace {

TEST(MapFrame, TurnsImageRowsIntoHeightsAboveTheBottomEdge) {
  const MapFrame frame(100, 0.1);
  const WallSegment wall = frame.FromImage(WallSegment(1.0, 2.5, 1.5, 3.5));
  EXPECT_DOUBLE_EQ(wall.start.x, 1.0);
  // 100 rows of 0.1 make a height of 10, so 2.5 becomes 7.5 and 3.5 becomes 6.5.
  EXPECT_DOUBLE_EQ(wall.start.y, 7.5);
  EXPECT_DOUBLE_EQ(wall.direction.x, 0.5);
  EXPECT_DOUBLE_EQ(wall.direction.y, -1.0);
  EXPECT_DOUBLE_EQ(wall.End().y, 6.5);
  EXPECT_EQ(frame.FromImage(std::vector<WallSegment>{WallSegment(1.0, 2.5, 1.5, 3.5)}), std::vector<WallSegment>{wall});
}

TEST(MapFrame, PixelPointsCountRowsFromTheBottomEdge) {
  const MapFrame frame(50, 0.05);
  EXPECT_EQ(frame.PixelPoint(0, 50), Vec2(0.0, 0.0));
  // Row 10 of 50 lies 40 rows above the bottom edge.
  EXPECT_EQ(frame.PixelPoint(4, 10), Vec2(4 * 0.05, 40 * 0.05));
  EXPECT_DOUBLE_EQ(frame.Top(), 2.5);
}

}  // namespace
}  // namespace atlas
