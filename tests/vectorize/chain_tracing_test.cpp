#include "vectorize/chain_tracing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vectorize/map_files.h"
#include "vectorize/outline.h"

namespace atlas {
namespace {

// Rows of '.' (0, outline pixel) and '#' (255).
cv::Mat Outline(const std::vector<std::string>& rows) {
  cv::Mat image(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), CV_8UC1);
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) image.at<uchar>(y, x) = rows[y][x] == '.' ? 0 : 255;
  }
  return image;
}

TEST(TraceChain, RingRunsRightFromItsTopLeftPixelAndAround) {
  cv::Mat image = Outline({"....",
                           ".##.",
                           "...."});
  const Chain expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  EXPECT_EQ(TraceChain(image, 0, 0), expected);
  EXPECT_EQ(cv::countNonZero(image), 12);
}

TEST(TraceChain, StartOffTheOutlineGivesNoChain) {
  cv::Mat image = Outline({"#."});
  EXPECT_TRUE(TraceChain(image, 0, 0).empty());
}

TEST(TraceChains, PixelsLeftAtABranchBecomeChainsOfTheirOwn) {
  cv::Mat image = Outline({"...",
                           ".#.",
                           "...",
                           "#.#"});
  const std::vector<Chain> chains = TraceChains(image);
  ASSERT_EQ(chains.size(), 2u);
  const Chain ring = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  EXPECT_EQ(chains[0], ring);
  EXPECT_EQ(chains[1], Chain({{1, 3}}));
  EXPECT_EQ(cv::countNonZero(image), 12);
}

TEST(TraceChains, ExampleMapOutlineIsOneRingOf564Pixels) {
  cv::Mat free = testing_support::ExampleMap();
  cv::Mat outline = OuterBoundary(Enlarge(Enlarge(free)), Connectivity::kEight).Render();
  const std::vector<Chain> chains = TraceChains(outline);
  ASSERT_EQ(chains.size(), 1u);
  const Chain& ring = chains[0];
  ASSERT_EQ(ring.size(), 564u);
  EXPECT_EQ(ring[0], PixelPoint(19, 19));
  EXPECT_EQ(ring[1], PixelPoint(20, 19));
  EXPECT_EQ(ring.back(), PixelPoint(19, 20));
  for (const PixelPoint& p : ring) {
    EXPECT_TRUE(p.x == 19 || p.x == 180 || p.y == 19 || p.y == 140) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace atlas
