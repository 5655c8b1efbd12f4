#include "vectorize/chain_tracing.h"

namespace atlas {
namespace {

bool IsOutlineAt(const cv::Mat& image, int x, int y) {
  return x >= 0 && x < image.cols && y >= 0 && y < image.rows && image.ptr<uchar>(y)[x] == 0;
}

// The next position of a trace from (x, y), or (x, y) itself when no side neighbour is left.
PixelPoint NextChainStep(const cv::Mat& image, int x, int y) {
  if (IsOutlineAt(image, x - 1, y)) return PixelPoint(x - 1, y);
  if (IsOutlineAt(image, x, y - 1)) return PixelPoint(x, y - 1);
  if (IsOutlineAt(image, x + 1, y)) return PixelPoint(x + 1, y);
  if (IsOutlineAt(image, x, y + 1)) return PixelPoint(x, y + 1);
  return PixelPoint(x, y);
}

}  // namespace

std::vector<Chain> TraceChains(cv::Mat& image) {
  std::vector<Chain> chains;
  // Every pixel before the last start is 255 for good, so each scan resumes there.
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) {
      if (image.ptr<uchar>(y)[x] == 0) chains.push_back(TraceChain(image, x, y));
    }
  }
  return chains;
}

Chain TraceChain(cv::Mat& image, int x, int y) {
  Chain chain;
  PixelPoint at(x, y);
  while (IsOutlineAt(image, at.x, at.y)) {
    chain.push_back(at);
    image.ptr<uchar>(at.y)[at.x] = 255;
    at = NextChainStep(image, at.x, at.y);
  }
  return chain;
}

}  // namespace atlas
