#include "vectorize/outline.h"

#include <gtest/gtest.h>

#include <vector>

namespace atlas {
namespace {

TEST(Enlarge, EveryFreePixelBecomesATwoByTwoBlock) {
  cv::Mat image(2, 3, CV_8UC1, cv::Scalar(255));
  image.at<uchar>(0, 1) = 0;
  image.at<uchar>(1, 2) = 7;  // any non-zero value stays blocked
  const cv::Mat before = image.clone();
  const cv::Mat enlarged = Enlarge(image);
  ASSERT_EQ(enlarged.cols, 6);
  ASSERT_EQ(enlarged.rows, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool free = (x == 2 || x == 3) && (y == 0 || y == 1);
      EXPECT_EQ(enlarged.at<uchar>(y, x), free ? 0 : 255) << x << "," << y;
    }
  }
  EXPECT_EQ(cv::countNonZero(image != before), 0);
}

TEST(OuterBoundary, SideOrCornerNeighboursOfTheFreeAreaInRasterOrder) {
  cv::Mat image(5, 5, CV_8UC1, cv::Scalar(255));
  image.at<uchar>(2, 2) = 0;
  const std::vector<PixelPoint> four = {{2, 1}, {1, 2}, {3, 2}, {2, 3}};
  EXPECT_EQ(OuterBoundary(image, Connectivity::kFour).points, four);
  const std::vector<PixelPoint> eight = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
  EXPECT_EQ(OuterBoundary(image, Connectivity::kEight).points, eight);
}

TEST(OuterBoundary, NoOutlineAlongTheImageEdge) {
  cv::Mat image(3, 3, CV_8UC1, cv::Scalar(255));
  image.at<uchar>(0, 0) = 0;
  const std::vector<PixelPoint> expected = {{1, 0}, {0, 1}, {1, 1}};
  EXPECT_EQ(OuterBoundary(image, Connectivity::kEight).points, expected);
  EXPECT_TRUE(OuterBoundary(cv::Mat(3, 3, CV_8UC1, cv::Scalar(0)), Connectivity::kEight).Empty());
}

}  // namespace
}  // namespace atlas
