#include "vectorize/farthest_free_point.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "geometry/map_frame.h"

namespace atlas {

namespace {

// The wavefront's label of a cell is its number of four-neighbour steps to the nearest seed;
// as every cell may be crossed, that is the city-block distance to the nearest seed, found
// row by row: in each column the distance to the nearest seed above and below, then along
// each run of free cells of the row the smallest of those plus the horizontal step count
// (the seeds that end the run count as 0). Only a few rows' worth of numbers are held.
class RowDistances {
 public:
  explicit RowDistances(const cv::Mat& freeSpace)
      : image_(freeSpace),
        width_(freeSpace.cols),
        height_(freeSpace.rows),
        seedAbove_(freeSpace.cols, 0),
        seedBelow_(freeSpace.cols, 0),
        lastFreeRow_(freeSpace.cols, -1),
        distance_(freeSpace.cols, 0) {}

  // The labels of the free cells of row y, for 0 < y < H - 1, handed to `visit` as (x, label)
  // in column order; rows must come in order. Border and blocked cells are seeds, labelled 0.
  template <typename Visit>
  void Compute(int y, Visit visit) {
    const uchar* row = image_.ptr<uchar>(y);
    int x = 1;
    while (x < width_ - 1) {
      const void* free = std::memchr(row + x, 0, static_cast<std::size_t>(width_ - 1 - x));
      if (free == nullptr) break;
      const int first = static_cast<int>(static_cast<const uchar*>(free) - row);
      int last = first;
      while (last + 1 < width_ - 1 && row[last + 1] == 0) ++last;
      LabelRun(y, first, last);
      for (int i = first; i <= last; ++i) visit(i, distance_[i]);
      x = last + 1;
    }
  }

 private:
  // Cells first..last of row y, free, between two seeds.
  void LabelRun(int y, int first, int last) {
    for (int x = first; x <= last; ++x) {
      // A cell above that was not free is a seed; only free cells are ever visited.
      if (lastFreeRow_[x] != y - 1) seedAbove_[x] = y - 1;
      lastFreeRow_[x] = y;
      if (seedBelow_[x] < y) seedBelow_[x] = NextSeedBelow(x, y);
      distance_[x] = std::min(y - seedAbove_[x], seedBelow_[x] - y);
    }
    int fromLeft = 0;
    for (int x = first; x <= last; ++x) {
      fromLeft = std::min(distance_[x], fromLeft + 1);
      distance_[x] = fromLeft;
    }
    int fromRight = 0;
    for (int x = last; x >= first; --x) {
      fromRight = std::min(distance_[x], fromRight + 1);
      distance_[x] = fromRight;
    }
  }

  // The first seed in column x below row y; the last row is one.
  int NextSeedBelow(int x, int y) const {
    int below = y + 1;
    while (below < height_ - 1 && image_.ptr<uchar>(below)[x] == 0) ++below;
    return below;
  }

  const cv::Mat& image_;
  int width_;
  int height_;
  // Per column, the rows of the nearest seeds above and below the current row, and the last
  // row in which the column's cell was free.
  std::vector<int> seedAbove_;
  std::vector<int> seedBelow_;
  std::vector<int> lastFreeRow_;
  std::vector<int> distance_;
};

}  // namespace

Vec2 FarthestFreePoint(const cv::Mat& freeSpace, double scale) {
  if (!freeSpace.empty() && freeSpace.type() != CV_8UC1) {
    throw std::invalid_argument("FarthestFreePoint needs an 8-bit one-channel image");
  }
  const int height = freeSpace.rows;
  int chosenX = 0;
  int chosenY = 0;
  int greatest = 0;
  RowDistances distances(freeSpace);
  for (int y = 1; y < height - 1; ++y) {
    // The wavefront labels the greatest distance last in its last pass, in row order.
    distances.Compute(y, [&](int x, int label) {
      if (label >= greatest) {
        greatest = label;
        chosenX = x;
        chosenY = y;
      }
    });
  }
  return MapFrame(height, scale).PixelPoint(chosenX, chosenY);
}

}  // namespace atlas
