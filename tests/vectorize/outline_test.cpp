#include "vectorize/outline.h"

#include <gtest/gtest.h>

#include <vector>

#include "vectorize/pixel_point.h"

namespace atlas {
namespace {

std::vector<PixelPoint> SetPixels(const OutlineImage& outline) {
  std::vector<PixelPoint> pixels;
  for (int y = 0; y < outline.Height(); ++y) {
    for (int x = 0; x < outline.Width(); ++x) {
      if (outline.IsSet(x, y)) pixels.emplace_back(x, y);
    }
  }
  return pixels;
}

// The ring of enlarged pixels x0..x1, y0..y1 (inclusive) in raster order.
std::vector<PixelPoint> Ring(int x0, int y0, int x1, int y1) {
  std::vector<PixelPoint> ring;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (x == x0 || x == x1 || y == y0 || y == y1) ring.emplace_back(x, y);
    }
  }
  return ring;
}

TEST(EnlargedOutline, RingAroundTheEnlargedBlockOfAFreePixel) {
  cv::Mat image(3, 3, CV_8UC1, cv::Scalar(255));
  image.at<uchar>(1, 1) = 0;
  const OutlineImage outline = EnlargedOutline(image);
  ASSERT_EQ(outline.Width(), 12);
  ASSERT_EQ(outline.Height(), 12);
  EXPECT_EQ(SetPixels(outline), Ring(3, 3, 8, 8));
}

TEST(EnlargedOutline, NoOutlineAlongTheImageEdge) {
  cv::Mat image(2, 2, CV_8UC1, cv::Scalar(255));
  image.at<uchar>(0, 0) = 0;
  std::vector<PixelPoint> expected;
  for (int y = 0; y <= 4; ++y) {
    for (int x = 0; x <= 4; ++x) {
      if (x == 4 || y == 4) expected.emplace_back(x, y);
    }
  }
  EXPECT_EQ(SetPixels(EnlargedOutline(image)), expected);
  EXPECT_TRUE(SetPixels(EnlargedOutline(cv::Mat(3, 3, CV_8UC1, cv::Scalar(0)))).empty());
}

TEST(EnlargedOutline, PixelsTouchingOnlyAtACornerGetTheCornerPixel) {
  // Free pixels at (0, 0) and (2, 2) of a 3 x 3 map: the blocked centre pixel's block has its
  // top-left and bottom-right enlarged pixels on the outline, nothing else inside.
  cv::Mat image(3, 3, CV_8UC1, cv::Scalar(255));
  image.at<uchar>(0, 0) = 0;
  image.at<uchar>(2, 2) = 0;
  const OutlineImage outline = EnlargedOutline(image);
  EXPECT_TRUE(outline.IsSet(4, 4));
  EXPECT_TRUE(outline.IsSet(7, 7));
  EXPECT_FALSE(outline.IsSet(5, 5));
  EXPECT_FALSE(outline.IsSet(7, 4));
  EXPECT_FALSE(outline.IsSet(4, 7));
}

TEST(OutlineImage, FindFirstSetSearchesOnInRasterOrder) {
  OutlineImage outline(130, 3);
  outline.Set(129, 0);
  outline.Set(5, 2);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(outline.FindFirstSet(x, y));
  EXPECT_EQ(PixelPoint(x, y), PixelPoint(129, 0));
  outline.Clear(129, 0);
  ASSERT_TRUE(outline.FindFirstSet(x, y));
  EXPECT_EQ(PixelPoint(x, y), PixelPoint(5, 2));
  x = 6;
  EXPECT_FALSE(outline.FindFirstSet(x, y));
  EXPECT_FALSE(outline.IsSet(-1, 0));
  EXPECT_FALSE(outline.IsSet(130, 0));
}

// Rows wider than 64 groups of eight words (32,768 pixels) are searched a mark word at a time:
// bits in every group and mark word, at word and group edges, are found in raster order from
// any start, and a bit cleared after it was found is not found again.
TEST(OutlineImage, FindFirstSetFindsEveryBitOfWideRowsInRasterOrder) {
  const int width = 70000;
  OutlineImage outline(width, 3);
  const std::vector<PixelPoint> set = {{0, 0},     {63, 0},    {64, 0},    {511, 0},   {512, 0},
                                       {32767, 0}, {32768, 0}, {40000, 0}, {69999, 0}, {65535, 1},
                                       {65536, 1}, {3, 2},     {32769, 2}, {69999, 2}};
  for (const PixelPoint& p : set) outline.Set(p.x, p.y);
  for (const PixelPoint& start : std::vector<PixelPoint>{{0, 0}, {64, 0}, {32768, 0}, {69999, 0}, {4, 2}}) {
    std::vector<PixelPoint> expected;
    for (const PixelPoint& p : set) {
      if (p.y > start.y || (p.y == start.y && p.x >= start.x)) expected.push_back(p);
    }
    std::vector<PixelPoint> found;
    int x = start.x;
    int y = start.y;
    while (outline.FindFirstSet(x, y)) {
      found.push_back(PixelPoint(x, y));
      if (++x == width) {
        x = 0;
        ++y;
      }
    }
    EXPECT_EQ(found, expected) << "from " << start.x << ", " << start.y;
  }
  outline.Clear(40000, 0);
  int x = 32769;
  int y = 0;
  ASSERT_TRUE(outline.FindFirstSet(x, y));
  EXPECT_EQ(PixelPoint(x, y), PixelPoint(69999, 0));
}

}  // namespace
}  // namespace atlas
