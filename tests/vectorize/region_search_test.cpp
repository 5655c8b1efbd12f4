/*
 * Builds small images from text rows, runs KeepLargestRegion on them, and compares both the pixel
 * count it returns and the image it leaves behind. A free region that loses shows in the expected
 * rows as '.' turned into '#'.
 */
#include "vectorize/region_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atlas {
namespace {

// Rows of '.' (0, free) and '#' (255).
cv::Mat Grid(const std::vector<std::string>& rows) {
  // The width comes from the first row, so there must be at least one row and none may be shorter
  // than the first.
  cv::Mat image(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), CV_8UC1);
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) image.at<uchar>(y, x) = rows[y][x] == '.' ? 0 : 255;
  }
  return image;
}

struct LargestCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<std::string> kept;
  long long size;
};

class LargestRegionCases : public testing::TestWithParam<LargestCase> {};

TEST_P(LargestRegionCases, KeepsTheLargestAndOfEqualOnesTheFirst) {
  const LargestCase& c = GetParam();
  cv::Mat image = Grid(c.rows);
  // The call changes the image in place, so it has to run before the comparison below.
  EXPECT_EQ(KeepLargestRegion(image), c.size);
  // The != gives a mask that is 255 where two pixels differ; a count of 0 means the images are
  // equal.
  EXPECT_EQ(cv::countNonZero(image != Grid(c.kept)), 0);
}

// In SpecksOutweighingTheLargest the 2 by 2 block holds 4 pixels and the others 2 + 2 + 1 + 1 + 1
// = 7, yet the block wins because regions compete singly.
INSTANTIATE_TEST_SUITE_P(
    Cases, LargestRegionCases,
    testing::Values(
        LargestCase{"TieGoesToTheFirst", {"..#", "###", "#.."}, {"..#", "###", "###"}, 2},
        LargestCase{"LaterLargerWins", {".##", "#..", "#.."}, {"###", "#..", "#.."}, 4},
        LargestCase{"EarlierLargerStays", {"..#.", "..##", "####"}, {"..##", "..##", "####"}, 4},
        LargestCase{"CornersDoNotConnect", {".#.", "#.#", "..#"}, {"###", "#.#", "..#"}, 3},
        // The others together outweigh the largest, which is then painted on its own.
        LargestCase{"SpecksOutweighingTheLargest",
                    {"..#.#.", "..#.#.", "######", ".#.#.#"},
                    {"..####", "..####", "######", "######"},
                    4},
        LargestCase{"WindingRegionAroundWalls",
                    {".....", "####.", "...#.", ".#.#.", ".#...", ".####"},
                    {".....", "####.", "...#.", ".#.#.", ".#...", ".####"},
                    18},
        // Runs longer than a word of eight pixels, ending and starting inside words.
        LargestCase{"RunsAcrossWordsOfPixels",
                    {"...........#........", "##########.#.#######", "##########...#######", "...#################"},
                    {"...........#........", "##########.#.#######", "##########...#######", "####################"},
                    24},
        LargestCase{"AllFree", {"...", "..."}, {"...", "..."}, 6},
        LargestCase{"NoFreePixel", {"##", "##"}, {"##", "##"}, 0}),
    [](const testing::TestParamInfo<LargestCase>& instance) { return instance.param.name; });

}  // namespace
}  // namespace atlas
