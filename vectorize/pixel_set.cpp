/*
 * Collects positions inside a grid and draws them; Render writes unchecked, relying on the bounds
 * test in Add.
 */
#include "vectorize/pixel_set.h"

namespace atlas {

void PixelSet::Add(int x, int y) {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  points.emplace_back(x, y);
}

cv::Mat PixelSet::Render() const {
  cv::Mat image(height, width, CV_8UC1, cv::Scalar(255));
  for (const PixelPoint& p : points) image.ptr<uchar>(p.y)[p.x] = 0;
  return image;
}

}  // namespace atlas
