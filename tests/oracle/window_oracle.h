// The map window's cells as first written: one cell at a time, each told apart by a bounds test
// on its own column and row, for the property test of the servant's row fill.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace atlas {
namespace oracle {

constexpr int kOutsideCell = -1;

// The grey level each cell of the window shows, in reply order (bottom row first, each row left
// to right), kOutsideCell for a cell outside `image`. Its first column is originX / scale
// truncated toward zero, its first row likewise; a quotient that is no 32-bit integer counts as
// the most negative one.
std::vector<int> WindowGreys(const cv::Mat& image, double originX, double originY, std::uint32_t columns,
                             std::uint32_t rows, double scale);

}  // namespace oracle
}  // namespace atlas
