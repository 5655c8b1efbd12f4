/*
 * Builds small random test images in which grey values up to 20 are free and higher ones blocked.
 * RandomMap seeds one generator, draws the size and a pattern from it, and hands the same
 * generator to the pattern's function, so each draw depends on those before it. Adding, removing
 * or reordering a draw therefore changes the images that existing seeds produce. Each pattern sets
 * the whole image itself.
 */
#include "tests/oracle/random_maps.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <random>

namespace atlas {
namespace oracle {
namespace {

// Both ends are included: for 5 to 70 the remainder modulo 66 is 0 to 65, giving 5 to 70. An empty
// or single-value range returns lo without advancing the generator.
int Draw(std::mt19937& rng, int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(rng() % static_cast<std::uint32_t>(hi - lo + 1));
}

void Noise(std::mt19937& rng, cv::Mat& map) {
  const int blockedPercent = Draw(rng, 5, 70);
  for (int y = 0; y < map.rows; ++y) {
    for (int x = 0; x < map.cols; ++x) map.at<uchar>(y, x) = Draw(rng, 0, 99) < blockedPercent ? 255 : 0;
  }
}

void Rooms(std::mt19937& rng, cv::Mat& map) {
  map.setTo(255);
  const int rooms = Draw(rng, 1, 5);
  for (int i = 0; i < rooms; ++i) {
    const int x0 = Draw(rng, 0, map.cols - 1);
    const int y0 = Draw(rng, 0, map.rows - 1);
    // The far corner is drawn from the near one onwards, so a room has at least one pixel and
    // stays inside the map. Rooms may overlap and merge.
    const int x1 = Draw(rng, x0, map.cols - 1);
    const int y1 = Draw(rng, y0, map.rows - 1);
    map(cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1)).setTo(0);
  }
  const int obstacles = Draw(rng, 0, 6);
  for (int i = 0; i < obstacles; ++i) {
    const int x = Draw(rng, 0, map.cols - 1);
    const int y = Draw(rng, 0, map.rows - 1);
    const int w = Draw(rng, 1, 4);
    const int h = Draw(rng, 1, 4);
    // The size is clipped at the map's edge, since OpenCV rejects a rectangle reaching outside the
    // matrix: with 10 columns, x = 8 and w = 4 leave a width of 2.
    map(cv::Rect(x, y, std::min(w, map.cols - x), std::min(h, map.rows - y))).setTo(255);
  }
}

void ThinLines(std::mt19937& rng, cv::Mat& map) {
  map.setTo(0);
  const int lines = Draw(rng, 1, 8);
  for (int i = 0; i < lines; ++i) {
    // End points may lie up to two pixels outside the map; cv::line draws just the part within it.
    const cv::Point a(Draw(rng, -2, map.cols + 1), Draw(rng, -2, map.rows + 1));
    const cv::Point b(Draw(rng, -2, map.cols + 1), Draw(rng, -2, map.rows + 1));
    cv::line(map, a, b, cv::Scalar(255), 1, cv::LINE_8);
  }
}

// Diagonal steps of free pixels: regions that touch only at corners.
void CornerTouching(std::mt19937& rng, cv::Mat& map) {
  map.setTo(255);
  const int parity = Draw(rng, 0, 1);
  const int holePercent = Draw(rng, 0, 30);
  for (int y = 0; y < map.rows; ++y) {
    for (int x = 0; x < map.cols; ++x) {
      // Pixels of one parity meet only diagonally, as on a chessboard. The hole percentage leaves
      // some of them blocked.
      if ((x + y) % 2 == parity && Draw(rng, 0, 99) >= holePercent) map.at<uchar>(y, x) = 0;
    }
  }
  const int blocks = Draw(rng, 0, 3);
  for (int i = 0; i < blocks; ++i) {
    const int x = Draw(rng, 0, map.cols - 1);
    const int y = Draw(rng, 0, map.rows - 1);
    // Free blocks fill in both parities, joining some of the diagonal pixels along their edges.
    map(cv::Rect(x, y, std::min(Draw(rng, 1, 5), map.cols - x), std::min(Draw(rng, 1, 5), map.rows - y))).setTo(0);
  }
}

// A free area running into the image edge with a few blocked pixels along the border.
void BorderRegion(std::mt19937& rng, cv::Mat& map) {
  map.setTo(0);
  const int marks = Draw(rng, 0, 2 * (map.cols + map.rows));
  for (int i = 0; i < marks; ++i) {
    const bool horizontal = Draw(rng, 0, 1) == 0;
    // A horizontal mark falls on the top or bottom row, any other on the left or right column.
    // Marks may repeat, so fewer pixels than marks can be blocked.
    const int x = horizontal ? Draw(rng, 0, map.cols - 1) : (Draw(rng, 0, 1) ? 0 : map.cols - 1);
    const int y = horizontal ? (Draw(rng, 0, 1) ? 0 : map.rows - 1) : Draw(rng, 0, map.rows - 1);
    map.at<uchar>(y, x) = 255;
  }
  const int x = Draw(rng, 0, map.cols - 1);
  const int y = Draw(rng, 0, map.rows - 1);
  map(cv::Rect(x, y, std::min(Draw(rng, 1, 6), map.cols - x), std::min(Draw(rng, 1, 6), map.rows - y))).setTo(255);
}

// Grey values around the threshold: 20 is free, 21 is blocked.
void GreyLevels(std::mt19937& rng, cv::Mat& map) {
  const uchar levels[] = {0, 19, 20, 21, 22, 128, 255};
  for (int y = 0; y < map.rows; ++y) {
    // The draw's upper limit of 6 is the last index of levels and must change with the list.
    for (int x = 0; x < map.cols; ++x) map.at<uchar>(y, x) = levels[Draw(rng, 0, 6)];
  }
}

}  // namespace

cv::Mat RandomMap(unsigned seed, int maxSide, std::string* kind) {
  std::mt19937 rng(seed);
  cv::Mat map(Draw(rng, 1, maxSide), Draw(rng, 1, maxSide), CV_8UC1, cv::Scalar(255));
  const char* name = "";
  switch (Draw(rng, 0, 7)) {
    case 0: name = "noise"; Noise(rng, map); break;
    case 1: name = "rooms"; Rooms(rng, map); break;
    case 2: name = "thin lines"; ThinLines(rng, map); break;
    case 3: name = "corner touching"; CornerTouching(rng, map); break;
    case 4: name = "border region"; BorderRegion(rng, map); break;
    case 5: name = "grey levels"; GreyLevels(rng, map); break;
    // One grey value for the whole image, drawn from the free range here and from the blocked
    // range in the default case.
    case 6: name = "all free"; map.setTo(Draw(rng, 0, 20)); break;
    default: name = "all blocked"; map.setTo(Draw(rng, 21, 255)); break;
  }
  if (kind != nullptr) *kind = name;
  return map;
}

}  // namespace oracle
}  // namespace atlas
