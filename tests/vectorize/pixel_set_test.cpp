/*
 * Checks that a 3 by 2 PixelSet drops positions outside its grid while keeping insertion order and
 * repeats, and that Render turns the kept positions into 0 on an 8-bit image of 255, one pixel per
 * grid cell.
 */
#include "vectorize/pixel_set.h"

#include <gtest/gtest.h>

namespace atlas {
namespace {

TEST(PixelSet, AddKeepsOnlyPositionsInsideTheGrid) {
  PixelSet set(3, 2);
  set.Add(0, 0);
  set.Add(2, 1);
  set.Add(-1, 0);
  set.Add(3, 0);
  set.Add(0, -1);
  set.Add(0, 2);
  set.Add(2, 1);  // duplicates are the caller's business
  const std::vector<PixelPoint> expected = {{0, 0}, {2, 1}, {2, 1}};
  EXPECT_EQ(set.points, expected);
}

TEST(PixelSet, RenderMarksListedPositionsWithZeroOnWhite) {
  PixelSet set(4, 3);
  set.Add(1, 0);
  set.Add(3, 2);
  const cv::Mat image = set.Render();
  ASSERT_EQ(image.type(), CV_8UC1);
  ASSERT_EQ(image.cols, 4);
  ASSERT_EQ(image.rows, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool listed = (x == 1 && y == 0) || (x == 3 && y == 2);
      EXPECT_EQ(image.at<uchar>(y, x), listed ? 0 : 255) << x << "," << y;
    }
  }
  // With nothing added, all 25 pixels stay nonzero.
  EXPECT_EQ(cv::countNonZero(PixelSet(5, 5).Render()), 25);
}

}  // namespace
}  // namespace atlas
