/*
 * Looks up a window's grey levels cell by cell, turning the origin into a first column and row and
 * testing every cell against the image bounds.
 */
#include "tests/oracle/window_oracle.h"

#include <cmath>
#include <limits>

namespace atlas {
namespace oracle {

namespace {

std::int64_t FirstCellOf(double origin, double scale) {
  // Truncation, unlike floor, sends -0.05 / 0.1 = -0.5 to cell 0 and not to -1.
  const double quotient = std::trunc(origin / scale);
  // NaN fails both comparisons and so takes the fallback too.
  if (quotient >= std::numeric_limits<std::int32_t>::min() && quotient <= std::numeric_limits<std::int32_t>::max()) {
    return static_cast<std::int64_t>(quotient);
  }
  return std::numeric_limits<std::int32_t>::min();
}

}  // namespace

std::vector<int> WindowGreys(const cv::Mat& image, double originX, double originY, std::uint32_t columns,
                             std::uint32_t rows, double scale) {
  const std::int64_t firstColumn = FirstCellOf(originX, scale);
  const std::int64_t firstRow = FirstCellOf(originY, scale);
  std::vector<int> cells;
  // The signed 64-bit counter lets the loop end below zero; with rows = 0 it starts at -1 and adds
  // nothing.
  for (std::int64_t r = static_cast<std::int64_t>(rows) - 1; r >= 0; --r) {
    for (std::int64_t c = 0; c < columns; ++c) {
      const std::int64_t row = firstRow + r;
      const std::int64_t column = firstColumn + c;
      const bool inside = row >= 0 && row < image.rows && column >= 0 && column < image.cols;
      cells.push_back(inside ? image.at<std::uint8_t>(static_cast<int>(row), static_cast<int>(column)) : kOutsideCell);
    }
  }
  return cells;
}

}  // namespace oracle
}  // namespace atlas
