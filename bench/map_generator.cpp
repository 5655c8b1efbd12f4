/*
 * Builds synthetic floor plans by carving free space out of a solid image, so a wall is simply
 * what no step has cleared. The floor is cut into blocks and corridors along each axis, the
 * corridors are cleared, then each block gets rooms, doorways and furniture, and pillars come
 * last. One random generator is passed through all these steps, so adding, removing or reordering
 * a single draw changes everything drawn after it for the same seed.
 */
#include "bench/map_generator.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace atlas {
namespace {

constexpr uchar kFree = 0;
constexpr uchar kBlocked = 255;
constexpr int kMargin = 8;
constexpr int kWall = 4;
constexpr int kMinimumRoom = 40;

// Uniform in lo..hi from the generator's raw output, which the standard fixes for mt19937,
// so that every platform draws the same map.
int Draw(std::mt19937& rng, int lo, int hi) {
  // An empty range yields lo without advancing the generator, so callers may pass bounds that
  // cross.
  if (hi <= lo) return lo;
  return lo + static_cast<int>(rng() % static_cast<std::uint32_t>(hi - lo + 1));
}

struct Span {
  int first = 0;
  int last = 0;  // inclusive
  int Size() const { return last - first + 1; }
};

// Cuts first..last into blocks of minBlock..maxBlock separated by corridors.
void CutAxis(std::mt19937& rng, Span whole, int minBlock, int maxBlock, std::vector<Span>& blocks,
             std::vector<Span>& corridors) {
  int at = whole.first;
  for (;;) {
    const int block = Draw(rng, minBlock, maxBlock);
    const int corridor = Draw(rng, 24, 40);
    // Stop when the rest after this corridor could not hold a minimal block; the last block then
    // takes all that is left and may exceed maxBlock. For 8..491 with minBlock 120, a block of 200
    // and a corridor of 30 leave 254 pixels, so the cut is kept. From 238 even 120 + 24 would
    // leave only 110, so the last block is 238..491.
    if (whole.last - (at + block + corridor) + 1 < minBlock) break;
    blocks.push_back({at, at + block - 1});
    corridors.push_back({at + block, at + block + corridor - 1});
    at += block + corridor;
  }
  blocks.push_back({at, whole.last});
}

// Bounds are inclusive and an empty rectangle is ignored, but nothing is clipped: callers must
// stay inside the map.
void Fill(cv::Mat& map, int x0, int y0, int x1, int y1, uchar value) {
  if (x1 < x0 || y1 < y0) return;
  map(cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1)).setTo(cv::Scalar(value));
}

void DrawFurniture(std::mt19937& rng, cv::Mat& map, int x0, int y0, int x1, int y1) {
  const int clearance = 10;
  const int pieces = Draw(rng, 0, 3);
  for (int i = 0; i < pieces; ++i) {
    const int w = Draw(rng, 6, std::max(6, std::min(30, (x1 - x0) / 3)));
    const int h = Draw(rng, 6, std::max(6, std::min(30, (y1 - y0) / 3)));
    if (x1 - x0 + 1 < w + 2 * clearance || y1 - y0 + 1 < h + 2 * clearance) return;
    // Keeps 10 free pixels between a piece and each side of the room, so furniture cannot block a
    // doorway. Pieces may overlap one another.
    const int fx = Draw(rng, x0 + clearance, x1 - clearance - w + 1);
    const int fy = Draw(rng, y0 + clearance, y1 - clearance - h + 1);
    Fill(map, fx, fy, fx + w - 1, fy + h - 1, kBlocked);
  }
}

// One row of rooms between columns x0..x1 and rows y0..y1 (the rooms' free rows), with their
// doorways through the wall on the side of the corridor (above when doorAbove).
void DrawRoomRow(std::mt19937& rng, cv::Mat& map, int x0, int x1, int y0, int y1, bool doorAbove) {
  int left = x0;
  while (left <= x1) {
    int right = left + Draw(rng, 60, 140) - 1;
    // A remainder too narrow for a wall and a 40-pixel room joins this room: 43 columns left are
    // absorbed, 44 make a wall and a room of exactly 40.
    if (x1 - right < kMinimumRoom + kWall) right = x1;
    Fill(map, left, y0, right, y1, kFree);
    const int door = Draw(rng, 6, 24);
    if (right - left + 1 >= door + 8) {
      // Leaves at least 4 pixels of wall front on either side of the doorway.
      const int dx = Draw(rng, left + 4, right - 4 - door + 1);
      if (doorAbove) {
        Fill(map, dx, y0 - kWall, dx + door - 1, y0 - 1, kFree);
      } else {
        Fill(map, dx, y1 + 1, dx + door - 1, y1 + kWall, kFree);
      }
    }
    DrawFurniture(rng, map, left, y0, right, y1);
    left = right + kWall + 1;
  }
}

// A block of rooms. Blocks with a corridor on both sides get two rows, one facing each.
void DrawBlock(std::mt19937& rng, cv::Mat& map, Span xs, Span ys, bool corridorAbove, bool corridorBelow) {
  const int x0 = xs.first + kWall;
  const int x1 = xs.last - kWall;
  const int y0 = ys.first + kWall;
  const int y1 = ys.last - kWall;
  if (x1 - x0 + 1 < kMinimumRoom || y1 - y0 + 1 < kMinimumRoom) return;
  if (corridorAbove && corridorBelow && y1 - y0 + 1 >= 2 * kMinimumRoom + kWall) {
    // Both rows share the height left after the dividing wall: 100 free rows give 48, a 4-pixel
    // wall and 48.
    const int split = y0 + (y1 - y0 + 1 - kWall) / 2;
    DrawRoomRow(rng, map, x0, x1, y0, split - 1, true);
    DrawRoomRow(rng, map, x0, x1, split + kWall, y1, false);
  } else if (corridorAbove || corridorBelow) {
    DrawRoomRow(rng, map, x0, x1, y0, y1, corridorAbove);
  } else {
    // Too low for a corridor between rows: the block is an open hall joining the corridors.
    Fill(map, xs.first, ys.first, xs.last, ys.last, kFree);
    DrawFurniture(rng, map, x0, y0, x1, y1);
  }
}

void DrawCorridorPillars(std::mt19937& rng, cv::Mat& map, Span xs, Span ys) {
  // In a 30-pixel corridor a 7-pixel pillar still leaves 11 pixels above and 12 below.
  if (ys.Size() < 30) return;
  const int y = (ys.first + ys.last) / 2;
  for (int x = xs.first + Draw(rng, 40, 120); x < xs.last - 40; x += Draw(rng, 80, 160)) {
    cv::circle(map, cv::Point(x, y), 3, cv::Scalar(kBlocked), cv::FILLED, cv::LINE_8);
  }
}

}  // namespace

cv::Mat GenerateBuildingMap(int width, int height, unsigned seed) {
  cv::Mat map(std::max(height, 1), std::max(width, 1), CV_8UC1, cv::Scalar(kBlocked));
  if (width <= 2 * kMargin || height <= 2 * kMargin) return map;
  std::mt19937 rng(seed);
  const Span floorX{kMargin, width - 1 - kMargin};
  const Span floorY{kMargin, height - 1 - kMargin};

  std::vector<Span> columns, verticalCorridors, rows, horizontalCorridors;
  CutAxis(rng, floorX, 240, 400, columns, verticalCorridors);
  CutAxis(rng, floorY, 120, 260, rows, horizontalCorridors);

  for (const Span& c : verticalCorridors) Fill(map, c.first, floorY.first, c.last, floorY.last, kFree);
  for (const Span& r : horizontalCorridors) Fill(map, floorX.first, r.first, floorX.last, r.last, kFree);
  for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
    const bool above = j > 0;
    const bool below = j + 1 < static_cast<int>(rows.size());
    for (const Span& c : columns) DrawBlock(rng, map, c, rows[j], above, below);
  }
  for (const Span& r : horizontalCorridors) DrawCorridorPillars(rng, map, floorX, r);
  return map;
}

cv::Mat GenerateNoisyBuildingMap(int width, int height, unsigned seed, int spacing) {
  cv::Mat map = GenerateBuildingMap(width, height, seed);
  // A separate generator leaves the underlying map identical to the one without noise.
  std::mt19937 rng(seed + 1);
  // Widened before multiplying so large maps do not overflow int; 1000 x 1000 at spacing 40 gives
  // 625 tries. Tries that hit a blocked pixel are dropped, not repeated, which keeps the density
  // relative to free area.
  const long specks = static_cast<long>(map.cols) * map.rows / std::max(1, spacing * spacing);
  std::uniform_int_distribution<int> x(0, map.cols - 1), y(0, map.rows - 1), size(1, 3);
  for (long i = 0; i < specks; ++i) {
    const int px = x(rng), py = y(rng), side = size(rng);
    if (map.at<unsigned char>(py, px) != kFree) continue;
    Fill(map, px, py, std::min(px + side - 1, map.cols - 1), std::min(py + side - 1, map.rows - 1), kBlocked);
  }
  return map;
}

}  // namespace atlas
