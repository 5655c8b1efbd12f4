#include "geometry/grid_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace atlas {
namespace {

// A 40 x 30 building of 12 walls with its corner at `origin`, every length times `scale`.
std::vector<WallSegment> Building(double scale, const Vec2& origin) {
  const double sides[][4] = {{0, 0, 40, 0},   {40, 0, 0, 30},  {40, 30, -40, 0}, {0, 30, 0, -30},
                             {10, 0, 0, 12},  {10, 18, 0, 12}, {25, 0, 0, 20},   {25, 25, 0, 5},
                             {10, 15, 5, 0},  {30, 10, 10, 0}, {30, 20, 4, 0},   {36, 20, 4, 0}};
  std::vector<WallSegment> walls;
  for (const auto& s : sides) {
    walls.emplace_back(Vec2(origin.x + s[0] * scale, origin.y + s[1] * scale), Vec2(s[2] * scale, s[3] * scale));
  }
  return walls;
}

// A map read at a tiny InputMapScale once had its grids floored at 1e-3 m cells: every wall
// fell into one cell, and an activation took minutes. The cells follow the walls at any scale.
TEST(GridFrame, CellsFollowTheWallsAtAnyScale) {
  const GridFrame reference = GridFrame::Around(Building(1.0, Vec2(0.0, 0.0)));
  ASSERT_GT(reference.CellCount(), 4);
  for (const double scale : {0.05, 1e-3, 1e-5, 4.2e-6, 1e-9}) {
    SCOPED_TRACE(scale);
    const GridFrame frame = GridFrame::Around(Building(scale, Vec2(3.0 * scale, 7.0 * scale)));
    // The count of cells across may round to one more.
    EXPECT_NEAR(frame.columns, reference.columns, 1);
    EXPECT_NEAR(frame.rows, reference.rows, 1);
    EXPECT_NEAR(frame.cellSize / scale, reference.cellSize, 1e-9 * reference.cellSize);
  }
}

}  // namespace
}  // namespace atlas
