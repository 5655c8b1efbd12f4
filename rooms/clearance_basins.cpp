#include "rooms/clearance_basins.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace atlas {
namespace {

// Clearances are sorted in steps of a quarter pixel: finer than the distance transform's error.
constexpr float kHeightSteps = 4.0F;

// Map pixels per side of a cell.
int CellPixels(double scale) { return std::max(1, static_cast<int>(kCellSize / scale + 1e-9)); }

// The free space in cells of `cell` pixels: 0 where all of a cell's pixels are free, 255
// elsewhere, so that no wall, however thin, opens. The grid is laid from the map's bottom-left
// corner; the pixels its top row and right column reach past the map count as obstacles. Read
// in one pass, with no image of the map's size beside it.
cv::Mat FreeCells(const cv::Mat& freeSpace, int cell) {
  if (cell == 1) return freeSpace;
  const int rows = (freeSpace.rows + cell - 1) / cell;
  const int cols = (freeSpace.cols + cell - 1) / cell;
  const int topPadding = rows * cell - freeSpace.rows;
  cv::Mat cells(rows, cols, CV_8U, cv::Scalar(0));
  for (int r = 0; r < freeSpace.rows; ++r) {
    const std::uint8_t* pixel = freeSpace.ptr<std::uint8_t>(r);
    std::uint8_t* out = cells.ptr<std::uint8_t>((r + topPadding) / cell);
    for (int c = 0; c < freeSpace.cols; ++c) {
      if (pixel[c] != 0) out[c / cell] = 255;
    }
  }
  if (topPadding > 0) cells.row(0).setTo(255);
  const int rightPadding = cols * cell - freeSpace.cols;
  if (rightPadding > 0) cells.col(cols - 1).setTo(255);
  return cells;
}

// 255 where a pixel is free or covered by furniture, 0 where an obstacle bounds the spaces.
cv::Mat OpenSpace(const cv::Mat& freeSpace, double scale) {
  cv::Mat obstacles = freeSpace != 0;
  cv::Mat component;
  cv::Mat stats;
  cv::Mat centroids;
  const int count = cv::connectedComponentsWithStats(obstacles, component, stats, centroids, 8, CV_32S);
  const double largestPixels = kLargestFurniture / (scale * scale);
  std::vector<std::uint8_t> furniture(static_cast<std::size_t>(count), 0);
  for (int k = 1; k < count; ++k) {
    const int left = stats.at<int>(k, cv::CC_STAT_LEFT);
    const int top = stats.at<int>(k, cv::CC_STAT_TOP);
    const int width = stats.at<int>(k, cv::CC_STAT_WIDTH);
    const int height = stats.at<int>(k, cv::CC_STAT_HEIGHT);
    const bool touchesEdge = left == 0 || top == 0 || left + width == freeSpace.cols || top + height == freeSpace.rows;
    furniture[k] = !touchesEdge && stats.at<int>(k, cv::CC_STAT_AREA) <= largestPixels ? 1 : 0;
  }
  cv::Mat open(freeSpace.size(), CV_8U);
  for (int r = 0; r < freeSpace.rows; ++r) {
    const std::uint8_t* isObstacle = obstacles.ptr<std::uint8_t>(r);
    const int* of = component.ptr<int>(r);
    std::uint8_t* out = open.ptr<std::uint8_t>(r);
    for (int c = 0; c < freeSpace.cols; ++c) out[c] = isObstacle[c] == 0 || furniture[of[c]] != 0 ? 255 : 0;
  }
  return open;
}

// The open pixels' indices, most open first (a counting sort on the quantised clearance).
std::vector<int> FloodOrder(const cv::Mat& clearance) {
  const auto* flat = reinterpret_cast<const float*>(clearance.data);
  const std::size_t total = clearance.total();
  int top = 0;
  for (std::size_t i = 0; i < total; ++i) top = std::max(top, static_cast<int>(flat[i] * kHeightSteps));
  std::vector<int> start(static_cast<std::size_t>(top) + 2, 0);
  for (std::size_t i = 0; i < total; ++i) {
    if (flat[i] > 0.0F) ++start[top - static_cast<int>(flat[i] * kHeightSteps) + 1];
  }
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<int> order(static_cast<std::size_t>(start.back()));
  for (std::size_t i = 0; i < total; ++i) {
    if (flat[i] > 0.0F) order[start[top - static_cast<int>(flat[i] * kHeightSteps)]++] = static_cast<int>(i);
  }
  return order;
}

class BasinForest {
 public:
  int Add(float peakHeight) {
    parent.push_back(static_cast<int>(parent.size()));
    peak.push_back(peakHeight);
    return parent.back();
  }
  int Find(int b) {
    while (parent[b] != b) {
      parent[b] = parent[parent[b]];
      b = parent[b];
    }
    return b;
  }
  void Join(int into, int other) {
    parent[other] = into;
    peak[into] = std::max(peak[into], peak[other]);
  }
  std::vector<int> parent;
  std::vector<float> peak;
};

}  // namespace

ClearanceBasins FindClearanceBasins(const cv::Mat& freeSpace, double mapScale) {
  ClearanceBasins result;
  if (freeSpace.empty()) {
    result.basin = cv::Mat(freeSpace.size(), CV_32S);
    return result;
  }
  result.cell = CellPixels(mapScale);
  const double scale = mapScale * result.cell;
  const cv::Mat cells = FreeCells(freeSpace, result.cell);
  result.basin = cv::Mat(cells.size(), CV_32S, cv::Scalar(-1));
  cv::Mat open = OpenSpace(cells, scale);
  cv::Mat clearance;
  cv::distanceTransform(open, clearance, cv::DIST_L2, cv::DIST_MASK_5, CV_32F);
  open.release();

  const int rows = cells.rows;
  const int cols = cells.cols;
  const std::vector<int> order = FloodOrder(clearance);

  // A passage of k pixels has a clearance of (k + 1) / 2 at its middle pixel.
  const float widestDoor = static_cast<float>(0.5 * (kWidestDoor / scale + 1.0));
  const auto* flat = reinterpret_cast<const float*>(clearance.data);
  int* label = reinterpret_cast<int*>(result.basin.data);
  BasinForest forest;
  for (int index : order) {
    const int r = index / cols;
    const int c = index % cols;
    const float here = flat[index];
    int own = -1;
    float ownHeight = -1.0F;
    int others[8];
    int otherCount = 0;
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        const int nr = r + dr;
        const int nc = c + dc;
        if ((dr == 0 && dc == 0) || nr < 0 || nc < 0 || nr >= rows || nc >= cols) continue;
        const int n = nr * cols + nc;
        if (label[n] < 0) continue;
        const int b = forest.Find(label[n]);
        if (flat[n] > ownHeight) {
          if (own >= 0) others[otherCount++] = own;
          own = b;
          ownHeight = flat[n];
        } else {
          others[otherCount++] = b;
        }
      }
    }
    if (own < 0) {
      label[index] = forest.Add(here);
      continue;
    }
    for (int k = 0; k < otherCount; ++k) {
      own = forest.Find(own);
      const int other = forest.Find(others[k]);
      if (other == own) continue;
      const float lower = std::min(forest.peak[own], forest.peak[other]);
      const bool doorway = here <= widestDoor && here <= static_cast<float>(kDoorNarrowing) * lower;
      if (!doorway) forest.Join(own, other);
    }
    label[index] = forest.Find(own);
  }

  std::vector<int> compact(forest.parent.size(), -1);
  for (std::size_t b = 0; b < forest.parent.size(); ++b) {
    const int root = forest.Find(static_cast<int>(b));
    if (compact[root] < 0) {
      compact[root] = static_cast<int>(result.peak.size());
      result.peak.push_back(forest.peak[root] * scale);
    }
    compact[b] = compact[root];
  }
  const std::size_t total = static_cast<std::size_t>(rows) * cols;
  for (std::size_t i = 0; i < total; ++i) {
    if (label[i] >= 0) label[i] = compact[label[i]];
  }
  return result;
}

}  // namespace atlas
