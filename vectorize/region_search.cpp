#include "vectorize/region_search.h"

#include <utility>
#include <vector>

namespace atlas {

PixelSet LargestRegion(cv::Mat& image, Connectivity connectivity) {
  PixelPoint scan;
  PixelSet best = NextRegion(image, connectivity, &scan);
  for (;;) {
    PixelSet candidate = NextRegion(image, connectivity, &scan);
    if (candidate.Empty()) break;
    if (candidate.Size() > best.Size()) best = std::move(candidate);
  }
  return best;
}

PixelSet NextRegion(cv::Mat& image, Connectivity connectivity, PixelPoint* scanFrom) {
  PixelSet set(image.cols, image.rows);
  const PixelPoint from = scanFrom ? *scanFrom : PixelPoint();
  for (int y = from.y; y < image.rows; ++y) {
    const uchar* row = image.ptr<uchar>(y);
    for (int x = (y == from.y ? from.x : 0); x < image.cols; ++x) {
      if (row[x] != 0) continue;
      if (scanFrom) *scanFrom = PixelPoint(x, y);
      FloodFill(image, x, y, set, connectivity);
      return set;
    }
  }
  if (scanFrom) *scanFrom = PixelPoint(0, image.rows);
  return set;
}

void FloodFill(cv::Mat& image, int x, int y, PixelSet& set, Connectivity connectivity) {
  std::vector<PixelPoint> stack;
  stack.emplace_back(x, y);
  while (!stack.empty()) {
    const PixelPoint p = stack.back();
    stack.pop_back();
    if (p.x < 0 || p.x >= image.cols || p.y < 0 || p.y >= image.rows) continue;
    uchar& pixel = image.ptr<uchar>(p.y)[p.x];
    if (pixel != 0) continue;
    set.Add(p.x, p.y);
    pixel = 255;
    stack.emplace_back(p.x + 1, p.y);
    stack.emplace_back(p.x - 1, p.y);
    stack.emplace_back(p.x, p.y + 1);
    stack.emplace_back(p.x, p.y - 1);
    if (connectivity == Connectivity::kEight) {
      stack.emplace_back(p.x + 1, p.y + 1);
      stack.emplace_back(p.x + 1, p.y - 1);
      stack.emplace_back(p.x - 1, p.y + 1);
      stack.emplace_back(p.x - 1, p.y - 1);
    }
  }
}

}  // namespace atlas
