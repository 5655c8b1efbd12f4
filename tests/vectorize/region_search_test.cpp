#include "vectorize/region_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atlas {
namespace {

// Rows of '.' (0, free) and '#' (255).
cv::Mat Grid(const std::vector<std::string>& rows) {
  cv::Mat image(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), CV_8UC1);
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) image.at<uchar>(y, x) = rows[y][x] == '.' ? 0 : 255;
  }
  return image;
}

TEST(FloodFill, FourConnectivityStopsAtCornersAndEightCrossesThem) {
  const std::vector<std::string> rows = {".#.",
                                         "#.#",
                                         "..#"};
  cv::Mat four = Grid(rows);
  PixelSet fourSet(3, 3);
  FloodFill(four, 1, 1, fourSet, Connectivity::kFour);
  EXPECT_EQ(fourSet.Size(), 3);  // (1,1), (1,2), (0,2)
  EXPECT_EQ(four.at<uchar>(0, 0), 0);

  cv::Mat eight = Grid(rows);
  PixelSet eightSet(3, 3);
  FloodFill(eight, 1, 1, eightSet, Connectivity::kEight);
  EXPECT_EQ(eightSet.Size(), 5);
  EXPECT_EQ(cv::countNonZero(eight), 9);
}

TEST(FloodFill, StartOnBlockedPixelCollectsNothing) {
  cv::Mat image = Grid({"#."});
  PixelSet set(2, 1);
  FloodFill(image, 0, 0, set, Connectivity::kFour);
  EXPECT_TRUE(set.Empty());
  EXPECT_EQ(image.at<uchar>(0, 1), 0);
}

TEST(NextRegion, FindsRegionsInRasterOrderOfTheirFirstPixel) {
  cv::Mat image = Grid({"##.#",
                        ".#.#",
                        ".###"});
  PixelSet first = NextRegion(image, Connectivity::kFour);
  ASSERT_EQ(first.Size(), 2);
  EXPECT_EQ(first.points[0], PixelPoint(2, 0));
  PixelSet second = NextRegion(image, Connectivity::kFour);
  ASSERT_EQ(second.Size(), 2);
  EXPECT_EQ(second.points[0], PixelPoint(0, 1));
  PixelSet none = NextRegion(image, Connectivity::kFour);
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.width, 4);
  EXPECT_EQ(none.height, 3);
}

struct LargestCase {
  const char* name;
  std::vector<std::string> rows;
  int size;
  PixelPoint first;
};

class LargestRegionCases : public testing::TestWithParam<LargestCase> {};

TEST_P(LargestRegionCases, KeepsTheLargestAndOfEqualOnesTheFirst) {
  const LargestCase& c = GetParam();
  cv::Mat image = Grid(c.rows);
  const PixelSet best = LargestRegion(image, Connectivity::kFour);
  EXPECT_EQ(best.Size(), c.size);
  if (c.size > 0) {
    EXPECT_EQ(best.points[0], c.first);
  }
  EXPECT_EQ(best.width, image.cols);
  EXPECT_EQ(best.height, image.rows);
  EXPECT_EQ(cv::countNonZero(image), image.cols * image.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargestRegionCases,
    testing::Values(LargestCase{"TieGoesToTheFirst", {"..#", "###", "#.."}, 2, {0, 0}},
                    LargestCase{"LaterLargerWins", {".##", "#..", "#.."}, 4, {1, 1}},
                    LargestCase{"EarlierLargerStays", {"..#.", "..##", "####"}, 4, {0, 0}},
                    LargestCase{"NoFreePixel", {"##", "##"}, 0, {0, 0}}),
    [](const testing::TestParamInfo<LargestCase>& info) { return info.param.name; });

}  // namespace
}  // namespace atlas
