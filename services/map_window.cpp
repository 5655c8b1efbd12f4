/*
 * Computes which part of a window falls on the image. FirstCell turns each origin into a cell
 * index, and OverlapOf clips the window against the image in 64-bit arithmetic, so sums of 32-bit
 * origins and sizes cannot overflow.
 */
#include "services/map_window.h"

#include <cmath>
#include <limits>

namespace atlas {

std::int32_t FirstCell(double origin, double scale) {
  const double quotient = std::trunc(origin / scale);
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  // Written as a negated range test because comparisons with NaN are false, so 0/0 is caught here
  // too; casting such a value to an integer would be undefined.
  if (!(quotient >= lowest && quotient <= highest)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(quotient);
}

WindowOverlap OverlapOf(const cv::Mat& image, const MapWindow& window, double scale) {
  const std::int64_t width = image.empty() ? 0 : image.cols;
  const std::int64_t height = image.empty() ? 0 : image.rows;
  const std::int64_t columns = window.columns;
  const std::int64_t rows = window.rows;
  const std::int64_t firstColumn = FirstCell(window.originX, scale);
  const std::int64_t firstRow = FirstCell(window.originY, scale);
  // Window column c shows image column firstColumn + c; reply row k shows image row
  // firstRow + rows - 1 - k, the window's bottom row first.
  const std::int64_t columnBegin = std::max<std::int64_t>(0, -firstColumn);
  const std::int64_t columnEnd = std::min(columns, width - firstColumn);
  const std::int64_t rowBegin = std::max<std::int64_t>(0, firstRow + rows - height);
  const std::int64_t rowEnd = std::min(rows, firstRow + rows);
  WindowOverlap overlap;
  if (columnBegin >= columnEnd || rowBegin >= rowEnd) return overlap;
  overlap.firstRow = static_cast<std::uint64_t>(rowBegin);
  overlap.endRow = static_cast<std::uint64_t>(rowEnd);
  overlap.firstColumn = static_cast<std::uint64_t>(columnBegin);
  overlap.endColumn = static_cast<std::uint64_t>(columnEnd);
  overlap.imageRow = static_cast<int>(firstRow + rows - 1 - rowBegin);
  overlap.imageColumn = static_cast<int>(firstColumn + columnBegin);
  return overlap;
}

}  // namespace atlas
