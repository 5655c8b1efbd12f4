#include "network/farthest_free_point.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace atlas {

namespace {

struct Cell {
  int x;
  int y;
};

// Distance 0 for border and blocked pixels, -1 for the rest; the zeros start the sweep.
std::vector<int> SeedLabels(const cv::Mat& freeSpace, std::vector<Cell>& frontier) {
  const int width = freeSpace.cols;
  const int height = freeSpace.rows;
  std::vector<int> labels(static_cast<size_t>(width) * height, -1);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = freeSpace.ptr<unsigned char>(y);
    for (int x = 0; x < width; ++x) {
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1 || row[x] != 0) {
        labels[static_cast<size_t>(y) * width + x] = 0;
        frontier.push_back({x, y});
      }
    }
  }
  return labels;
}

// Breadth first from the seeds: each cell gets its four-neighbour step count, which is the label
// the pass-by-pass wavefront gives it, in one sweep instead of one image pass per step.
void SpreadLabels(std::vector<int>& labels, std::vector<Cell> frontier, int width, int height) {
  const int dx[4] = {-1, 0, 1, 0};
  const int dy[4] = {0, -1, 0, 1};
  for (size_t next = 0; next < frontier.size(); ++next) {
    const Cell cell = frontier[next];
    const int label = labels[static_cast<size_t>(cell.y) * width + cell.x];
    for (int k = 0; k < 4; ++k) {
      const int x = cell.x + dx[k];
      const int y = cell.y + dy[k];
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      int& neighbour = labels[static_cast<size_t>(y) * width + x];
      if (neighbour != -1) continue;
      neighbour = label + 1;
      frontier.push_back({x, y});
    }
  }
}

// The last cell in row order among those with the greatest positive label; (0, 0) when none.
Cell LastOfGreatestLabel(const std::vector<int>& labels, int width, int height) {
  Cell chosen{0, 0};
  int greatest = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int label = labels[static_cast<size_t>(y) * width + x];
      if (label > 0 && label >= greatest) {
        greatest = label;
        chosen = {x, y};
      }
    }
  }
  return chosen;
}

}  // namespace

Vec2 FarthestFreePoint(const cv::Mat& freeSpace, double scale) {
  if (!freeSpace.empty() && freeSpace.type() != CV_8UC1) {
    throw std::invalid_argument("FarthestFreePoint needs an 8-bit one-channel image");
  }
  const int width = freeSpace.cols;
  const int height = freeSpace.rows;
  std::vector<Cell> frontier;
  std::vector<int> labels = SeedLabels(freeSpace, frontier);
  SpreadLabels(labels, std::move(frontier), width, height);
  const Cell cell = LastOfGreatestLabel(labels, width, height);
  return Vec2(cell.x * scale, (height - cell.y) * scale);
}

}  // namespace atlas
