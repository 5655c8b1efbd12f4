// The outline of a map large enough to be shared out among workers: exactly the enlarged blocked
// pixels that touch a free pixel's block, however the rows fall to the workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "vectorize/outline.h"

namespace atlas {
namespace {

using Pixel = std::pair<int, int>;  // row, column: raster order

// The set pixels, by FindFirstSet from the top left.
std::vector<Pixel> SetPixels(const OutlineImage& outline) {
  std::vector<Pixel> pixels;
  int x = 0, y = 0;
  while (outline.FindFirstSet(x, y)) {
    pixels.emplace_back(y, x);
    if (++x == outline.Width()) {
      x = 0;
      ++y;
    }
  }
  return pixels;
}

// Scattered free pixels, some side by side, on a blocked map of several million pixels.
cv::Mat ScatteredFreePixels(int side, unsigned seed) {
  cv::Mat map(side, side, CV_8UC1, cv::Scalar(255));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> at(0, side - 1), run(1, 3);
  for (int i = 0; i < 3000; ++i) {
    const int x = at(rng), y = at(rng);
    map(cv::Rect(x, y, std::min(run(rng), side - x), 1)).setTo(0);
  }
  return map;
}

// The ring of enlarged pixels around each free pixel's 4 x 4 block, inside the image and on
// blocked map pixels.
std::vector<Pixel> ExpectedOutline(const cv::Mat& map) {
  std::vector<Pixel> pixels;
  for (int y = 0; y < map.rows; ++y) {
    for (int x = 0; x < map.cols; ++x) {
      if (map.at<uchar>(y, x) != 0) continue;
      for (int ey = 4 * y - 1; ey <= 4 * y + 4; ++ey) {
        for (int ex = 4 * x - 1; ex <= 4 * x + 4; ++ex) {
          const bool inside = ex >= 0 && ey >= 0 && ex < 4 * map.cols && ey < 4 * map.rows;
          if (inside && map.at<uchar>(ey / 4, ex / 4) != 0) pixels.emplace_back(ey, ex);
        }
      }
    }
  }
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  return pixels;
}

TEST(EnlargedOutline, OfALargeMapOnSeveralWorkersIsTheRingOfEveryFreeBlock) {
  WorkerPool pool;
  ParallelContext byRule(pool, 4);
  // Blocks of a few rows, on every worker.
  ParallelContext fine(pool, 8);
  fine.FixGrain(3);
  for (unsigned seed : {1u, 2u}) {
    const cv::Mat map = ScatteredFreePixels(1800, seed);
    const std::vector<Pixel> expected = ExpectedOutline(map);
    EXPECT_EQ(SetPixels(EnlargedOutline(map, byRule)), expected) << "seed " << seed;
    EXPECT_EQ(SetPixels(EnlargedOutline(map, fine)), expected) << "seed " << seed << ", small blocks";
  }
}

}  // namespace
}  // namespace atlas
