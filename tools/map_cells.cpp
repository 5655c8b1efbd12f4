/*
 * Turns occupancy cells into grey image rows and sizes the bands they arrive in.
 */
#include "tools/map_cells.h"

#include <algorithm>

namespace atlas {

std::uint8_t GreyOfCell(std::uint8_t cell) {
  if (cell > 100) return 255;
  // Adding 99 makes the division round up: cell 7 gives 1884 / 100 = 18.
  return static_cast<std::uint8_t>((cell * 255 + 99) / 100);
}

std::uint32_t BandRows(std::uint32_t columns) {
  if (columns == 0) return 1;
  // Above kBandCells columns the quotient is 0, which would stall a loop stepping by it.
  return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, kBandCells / columns));
}

void PlaceBand(const std::uint8_t* cells, int rows, int firstRow, cv::Mat& image) {
  for (int r = 0; r < rows; ++r) {
    // The reply's first row is the band's bottom one.
    std::uint8_t* row = image.ptr<std::uint8_t>(firstRow + rows - 1 - r);
    const std::uint8_t* from = cells + static_cast<std::size_t>(r) * image.cols;
    for (int c = 0; c < image.cols; ++c) row[c] = GreyOfCell(from[c]);
  }
}

}  // namespace atlas
