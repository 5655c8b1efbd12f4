/*
 * Checks how Walls keeps its list: indexed access that throws on a bad index, extents that grow as
 * walls are added, removal by index, and the test of a path against the stored walls.
 */
#include "vectorize/walls.h"

#include <gtest/gtest.h>

#include <string>

namespace atlas {
namespace {

const std::string kOutOfNumber = "Error: No wall data. Out of number. ( Walls::Wall() )";

// The text thrown by Wall(index), or an empty text when it returned.
std::string WallError(const Walls& walls, int index) {
  // Wall throws a plain C string, not a std::exception, so the handler must catch const char*.
  try {
    walls.Wall(index);
  } catch (const char* text) {
    return text;
  }
  return std::string();
}

TEST(Walls, WallOutsideTheListThrowsThePlainText) {
  Walls walls;
  EXPECT_EQ(WallError(walls, 0), kOutOfNumber);
  walls.AddWall({0, 0, 1, 1});
  EXPECT_EQ(WallError(walls, -1), kOutOfNumber);
  // With one wall stored, index 1 is the first one past the end.
  EXPECT_EQ(WallError(walls, 1), kOutOfNumber);
  EXPECT_EQ(WallError(walls, 0), "");
  EXPECT_EQ(walls.Wall(0), WallSegment(0, 0, 1, 1));
  EXPECT_EQ(walls.Count(), 1);
}

TEST(Walls, AddWallRaisesTheExtentsByBothEndPoints) {
  Walls walls;
  walls.AddWall({1, 5, 3, 2});
  EXPECT_EQ(walls.maxX, 3.0);
  EXPECT_EQ(walls.maxY, 5.0);
  // The negative start and smaller end must leave the maxima at 3 and 5.
  walls.AddWall({-4, -4, 2, 1});
  EXPECT_EQ(walls.maxX, 3.0);
  EXPECT_EQ(walls.maxY, 5.0);
}

TEST(Walls, RemoveWallKeepsOrderIgnoresBadIndicesAndKeepsTheExtents) {
  Walls walls;
  walls.AddWall({0, 0, 1, 0});
  walls.AddWall({0, 0, 9, 9});
  walls.AddWall({0, 0, 2, 0});
  walls.RemoveWall(-1);
  // Index 3 equals the count, so it removes nothing, just like -1.
  walls.RemoveWall(3);
  EXPECT_EQ(walls.Count(), 3);
  walls.RemoveWall(1);
  ASSERT_EQ(walls.Count(), 2);
  EXPECT_EQ(walls.Wall(0), WallSegment(0, 0, 1, 0));
  EXPECT_EQ(walls.Wall(1), WallSegment(0, 0, 2, 0));
  // The 9s came from the wall just removed: extents are not recomputed on removal.
  EXPECT_EQ(walls.maxX, 9.0);
  EXPECT_EQ(walls.maxY, 9.0);
}

TEST(Walls, IsClearUntilOneWallIsMet) {
  Walls walls;
  const WallSegment path(0, 0, 4, 0);
  EXPECT_TRUE(walls.IsClear(path));
  walls.AddWall({0, 1, 4, 1});
  EXPECT_TRUE(walls.IsClear(path));
  walls.AddWall({4, -1, 4, 1});  // touches the path's end point: met
  // A distant wall added last must not undo the earlier hit.
  walls.AddWall({9, 9, 9, 10});
  EXPECT_FALSE(walls.IsClear(path));
}

}  // namespace
}  // namespace atlas
