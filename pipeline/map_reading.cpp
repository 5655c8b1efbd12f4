/*
 * Measures and prepares 8-bit grey images, and tests masks in which free space is 0. The steps
 * that change an image do so in place, so their order matters: shares are measured before
 * inversion, which swaps dark and light, and the border is closed after it, or the blocked ring
 * would turn free.
 */
#include "pipeline/map_reading.h"

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "vectorize/region_search.h"

namespace atlas {

namespace {

constexpr int kDarkest = 20;
constexpr int kLightest = 235;
constexpr int kBlocked = 255;

}  // namespace

MapShares MeasureShares(const cv::Mat& grey) {
  MapShares shares;
  if (grey.empty()) return shares;
  long long dark = 0;
  long long light = 0;
  for (int row = 0; row < grey.rows; ++row) {
    const unsigned char* pixel = grey.ptr<unsigned char>(row);
    for (int column = 0; column < grey.cols; ++column) {
      dark += pixel[column] <= kDarkest ? 1 : 0;
      light += pixel[column] >= kLightest ? 1 : 0;
    }
  }
  const double total = static_cast<double>(grey.total());
  shares.dark = static_cast<double>(dark) / total;
  shares.light = static_cast<double>(light) / total;
  long long ring = 0;
  long long ringLight = 0;
  // Tallies one ring pixel. The first loop takes the corners and the second skips them, so each
  // pixel counts once: 3 rows by 4 columns give 8 + 2 = 10. The size checks do the same for a
  // single row or column.
  auto count = [&](int row, int column) {
    ++ring;
    ringLight += grey.at<unsigned char>(row, column) >= kLightest ? 1 : 0;
  };
  for (int column = 0; column < grey.cols; ++column) {
    count(0, column);
    if (grey.rows > 1) count(grey.rows - 1, column);
  }
  for (int row = 1; row + 1 < grey.rows; ++row) {
    count(row, 0);
    if (grey.cols > 1) count(row, grey.cols - 1);
  }
  shares.borderLight = static_cast<double>(ringLight) / static_cast<double>(ring);
  return shares;
}

// Each shade becomes 255 minus itself, so 235 lands on 20, just free, and 234 on 21, still
// blocked.
void ReadLightAsFree(cv::Mat& grey) { cv::bitwise_not(grey, grey); }

void CloseBorder(cv::Mat& grey) {
  if (grey.empty()) return;
  grey.row(0).setTo(kBlocked);
  grey.row(grey.rows - 1).setTo(kBlocked);
  grey.col(0).setTo(kBlocked);
  grey.col(grey.cols - 1).setTo(kBlocked);
}

bool FreeSpaceTouchesBorder(const cv::Mat& freeSpace) {
  if (freeSpace.empty()) return false;
  const int last = freeSpace.rows - 1;
  for (int column = 0; column < freeSpace.cols; ++column) {
    if (freeSpace.at<unsigned char>(0, column) == 0 || freeSpace.at<unsigned char>(last, column) == 0) return true;
  }
  for (int row = 0; row < freeSpace.rows; ++row) {
    if (freeSpace.at<unsigned char>(row, 0) == 0 || freeSpace.at<unsigned char>(row, freeSpace.cols - 1) == 0)
      return true;
  }
  return false;
}

bool CentreOnFreeSpace(const std::vector<Vec2>& outline, const cv::Mat& freeSpace, double scale) {
  if (outline.empty() || freeSpace.empty() || !(scale > 0.0)) return false;
  Vec2 centre;
  for (const Vec2& v : outline) centre += v;
  centre = centre / static_cast<double>(outline.size());
  const double column = std::floor(centre.x / scale);
  // Rows count downwards while y points up: with 100 rows and scale 0.05, a centre at y 1.02 lies
  // 20.4 pixels up, in row 79.
  const double row = std::floor(freeSpace.rows - centre.y / scale);
  // Checked as doubles before the casts, and negated so that NaN fails too.
  if (!(column >= 0.0 && column < freeSpace.cols && row >= 0.0 && row < freeSpace.rows)) return false;
  return freeSpace.at<unsigned char>(static_cast<int>(row), static_cast<int>(column)) <= kDarkest;
}

cv::Mat LargestFreeRegion(const cv::Mat& grey) {
  cv::Mat region;
  // Shades above 20 become 255 and the rest 0; `grey` itself stays unchanged.
  cv::threshold(grey, region, kDarkest, kBlocked, cv::THRESH_BINARY);
  KeepLargestRegion(region);
  return region;
}

}  // namespace atlas
