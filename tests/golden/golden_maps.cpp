/*
 * Lists the golden maps with their scale and radius, and draws those that have no source file.
 * GeneratedMap picks the drawing by name; the three drawn here each seed their own generator and
 * paint blocked pixels into a free hall. A Draw added or removed shifts the numbers of those after
 * it, and so changes the recorded outputs too.
 */
#include "tests/golden/golden_maps.h"

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <random>

#include "bench/map_generator.h"

namespace atlas {
namespace golden {

namespace {

constexpr uchar kBlocked = 255;

// Both bounds are included: -8 to 8 takes the remainder by 17. An empty or single-value range
// gives lo without using up a number.
int Draw(std::mt19937& rng, int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(rng() % static_cast<std::uint32_t>(hi - lo + 1));
}

// Leaves a blocked border 6 pixels wide, so both sides must be longer than 12.
cv::Mat FreeHall(int width, int height) {
  cv::Mat map(height, width, CV_8UC1, cv::Scalar(kBlocked));
  map(cv::Rect(6, 6, width - 12, height - 12)).setTo(cv::Scalar(0));
  return map;
}

// A hall scattered with blocks of furniture, some touching, some turned by any angle.
cv::Mat Clutter() {
  std::mt19937 rng(7);
  cv::Mat map = FreeHall(260, 220);
  for (int i = 0; i < 40; ++i) {
    const cv::Point2f centre(Draw(rng, 20, 240), Draw(rng, 20, 200));
    const cv::Size2f size(Draw(rng, 4, 24), Draw(rng, 4, 24));
    cv::Point2f corners[4];
    cv::RotatedRect(centre, size, static_cast<float>(Draw(rng, 0, 89))).points(corners);
    std::vector<cv::Point> outline;
    for (const cv::Point2f& c : corners) outline.emplace_back(cvRound(c.x), cvRound(c.y));
    // LINE_8 draws without smoothing, so the map holds only 0 and 255.
    cv::fillConvexPoly(map, outline, cv::Scalar(kBlocked), cv::LINE_8);
  }
  return map;
}

// Long walls across a hall, straight and slanted, with gaps to pass.
cv::Mat LongWalls() {
  std::mt19937 rng(11);
  cv::Mat map = FreeHall(320, 240);
  for (int i = 0; i < 6; ++i) {
    // Rows 30 to 190, 32 apart.
    const int y = 30 + i * 32;
    const int gap = Draw(rng, 20, 280);
    cv::line(map, cv::Point(6, y), cv::Point(gap, y + Draw(rng, -8, 8)), cv::Scalar(kBlocked), 3, cv::LINE_8);
    // Starts 16 past the left part's end and runs to 313, the last free column of a hall 320 wide.
    cv::line(map, cv::Point(gap + 16, y), cv::Point(313, y), cv::Scalar(kBlocked), 3, cv::LINE_8);
  }
  cv::line(map, cv::Point(40, 10), cv::Point(280, 230), cv::Scalar(kBlocked), 2, cv::LINE_8);
  return map;
}

// Many pillars and specks, one to four pixels wide, on a grid and at random.
cv::Mat SmallObstacles() {
  std::mt19937 rng(5);
  cv::Mat map = FreeHall(200, 180);
  for (int y = 20; y < 170; y += 16) {
    for (int x = 20; x < 190; x += 16) {
      const int w = Draw(rng, 1, 4);
      map(cv::Rect(x, y, w, Draw(rng, 1, 4))).setTo(cv::Scalar(kBlocked));
    }
  }
  // Row first, then column: both ranges stay inside the hall's border.
  for (int i = 0; i < 60; ++i) map.at<uchar>(Draw(rng, 10, 170), Draw(rng, 10, 190)) = kBlocked;
  return map;
}

}  // namespace

// An empty source means the name goes to GeneratedMap, so it must be one that function knows. The
// name also becomes a folder and a test name: letters, digits and underscores only.
std::vector<GoldenMap> GoldenMaps() {
  return {
      {"atlas", "data/atlas.png", 0.1, 0.5},
      {"rooms", "", 0.05, 0.3},
      {"clutter", "", 0.05, 0.3},
      {"long_walls", "", 0.05, 0.3},
      {"small_obstacles", "", 0.05, 0.3},
  };
}

cv::Mat GeneratedMap(const std::string& name) {
  if (name == "rooms") return GenerateBuildingMap(560, 420, 1);
  if (name == "clutter") return Clutter();
  if (name == "long_walls") return LongWalls();
  if (name == "small_obstacles") return SmallObstacles();
  // An unknown name gives an empty image, not an error.
  return cv::Mat();
}

}  // namespace golden
}  // namespace atlas
