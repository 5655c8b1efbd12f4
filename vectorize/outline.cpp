#include "vectorize/outline.h"

namespace atlas {
namespace {

bool IsFreeAt(const cv::Mat& image, int x, int y) {
  return x >= 0 && x < image.cols && y >= 0 && y < image.rows && image.ptr<uchar>(y)[x] == 0;
}

bool TouchesFreeAtSide(const cv::Mat& image, int x, int y) {
  return IsFreeAt(image, x - 1, y) || IsFreeAt(image, x, y - 1) || IsFreeAt(image, x + 1, y) ||
         IsFreeAt(image, x, y + 1);
}

bool TouchesFreeAtCorner(const cv::Mat& image, int x, int y) {
  return IsFreeAt(image, x - 1, y - 1) || IsFreeAt(image, x - 1, y + 1) ||
         IsFreeAt(image, x + 1, y - 1) || IsFreeAt(image, x + 1, y + 1);
}

}  // namespace

cv::Mat Enlarge(const cv::Mat& image) {
  cv::Mat enlarged(image.rows * 2, image.cols * 2, CV_8UC1, cv::Scalar(255));
  for (int y = 0; y < image.rows; ++y) {
    const uchar* source = image.ptr<uchar>(y);
    uchar* upper = enlarged.ptr<uchar>(2 * y);
    uchar* lower = enlarged.ptr<uchar>(2 * y + 1);
    for (int x = 0; x < image.cols; ++x) {
      if (source[x] != 0) continue;
      upper[2 * x] = upper[2 * x + 1] = 0;
      lower[2 * x] = lower[2 * x + 1] = 0;
    }
  }
  return enlarged;
}

PixelSet OuterBoundary(const cv::Mat& image, Connectivity connectivity) {
  PixelSet outline(image.cols, image.rows);
  for (int y = 0; y < image.rows; ++y) {
    const uchar* row = image.ptr<uchar>(y);
    for (int x = 0; x < image.cols; ++x) {
      if (row[x] == 0) continue;
      if (TouchesFreeAtSide(image, x, y) ||
          (connectivity == Connectivity::kEight && TouchesFreeAtCorner(image, x, y))) {
        outline.Add(x, y);
      }
    }
  }
  return outline;
}

}  // namespace atlas
