// The cells of a map window: which image pixel each cell shows, and how a grey level is encoded.
//
// Cells run from the window's bottom row to its top row, each row left to right, so that a
// y-up reader sees ordinary row-major order. Kept apart from the servant so that the order and
// the encodings are tested without an ORB.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

namespace atlas {

constexpr std::uint8_t kOutsideOctet = 255;
constexpr float kOutsideFloat = -1.0f;

inline std::uint8_t OctetCell(std::uint8_t grey) { return static_cast<std::uint8_t>(grey * 100 / 255); }
inline float FloatCell(std::uint8_t grey) { return static_cast<float>(grey / 255.0); }

// originX / scale rounded toward zero; out-of-range, infinite and undefined quotients give the
// most negative 32-bit value, which puts the whole window outside the image.
std::int32_t FirstCell(double origin, double scale);

struct MapWindow {
  double originX = 0.0;
  double originY = 0.0;
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
};

// Calls fill(index, grey) for a pixel inside `image` and outside(index) for every other cell, in
// reply order. `image` may be empty: every cell is then outside.
template <typename Fill, typename Outside>
void ForEachWindowCell(const cv::Mat& image, const MapWindow& window, double scale, Fill fill, Outside outside) {
  // A window without columns has no cells, however many rows it names: walking them would hold
  // the caller for seconds on a request of 0 x 4294967295.
  if (window.columns == 0) return;
  const std::int64_t firstColumn = FirstCell(window.originX, scale);
  const std::int64_t firstRow = FirstCell(window.originY, scale);
  std::uint64_t index = 0;
  for (std::int64_t r = static_cast<std::int64_t>(window.rows) - 1; r >= 0; --r) {
    const std::int64_t row = firstRow + r;
    const bool rowInside = row >= 0 && row < image.rows;
    const std::uint8_t* pixels = rowInside ? image.ptr<std::uint8_t>(static_cast<int>(row)) : nullptr;
    for (std::int64_t c = 0; c < window.columns; ++c, ++index) {
      const std::int64_t column = firstColumn + c;
      if (rowInside && column >= 0 && column < image.cols) {
        fill(index, pixels[column]);
      } else {
        outside(index);
      }
    }
  }
}

}  // namespace atlas
