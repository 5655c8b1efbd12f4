// The cells of a map window: which image pixel each cell shows, and how a grey level is encoded.
//
// Cells run from the window's bottom row to its top row, each row left to right, so that a
// y-up reader sees ordinary row-major order. The window's first column and row are its origin
// over the scale, truncated toward zero (FirstCell); a cell whose pixel lies outside the image
// gets the outside value. Kept apart from the servant so that the order and the encodings are
// tested without an ORB.
//
// Filling costs one table look-up per cell inside the image and a block fill for the rest, so a
// window costs what its reply holds and nothing for rows or columns that hold no cells:
//
//   std::vector<std::uint8_t> cells(std::size_t{window.columns} * window.rows);
//   FillWindowCells(image, window, scale, kOctetCells, kOutsideOctet, cells.data());
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include <opencv2/core.hpp>

namespace atlas {

constexpr std::uint8_t kOutsideOctet = 255;
constexpr float kOutsideFloat = -1.0f;

constexpr std::uint8_t OctetCell(std::uint8_t grey) { return static_cast<std::uint8_t>(grey * 100 / 255); }
constexpr float FloatCell(std::uint8_t grey) { return static_cast<float>(grey / 255.0); }

// Every grey level's cell, so that a row is filled without an encoding call per cell.
template <typename Cell>
using CellTable = std::array<Cell, 256>;

template <typename Cell, typename Encode>
constexpr CellTable<Cell> TableOf(Encode encode) {
  CellTable<Cell> table{};
  for (int grey = 0; grey < 256; ++grey) table[grey] = encode(static_cast<std::uint8_t>(grey));
  return table;
}

inline constexpr CellTable<std::uint8_t> kOctetCells = TableOf<std::uint8_t>(OctetCell);
inline constexpr CellTable<float> kFloatCells = TableOf<float>(FloatCell);

// originX / scale rounded toward zero; out-of-range, infinite and undefined quotients give the
// most negative 32-bit value, which puts the whole window outside the image.
std::int32_t FirstCell(double origin, double scale);

struct MapWindow {
  double originX = 0.0;
  double originY = 0.0;
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
};

// Where a window meets an image, in reply order. Reply rows [firstRow, endRow) show image rows,
// firstRow showing `imageRow` and each next one the image row above; in those rows, columns
// [firstColumn, endColumn) show image columns from `imageColumn` on. Every other cell is
// outside. An empty overlap has firstRow == endRow.
struct WindowOverlap {
  std::uint64_t firstRow = 0;
  std::uint64_t endRow = 0;
  std::uint64_t firstColumn = 0;
  std::uint64_t endColumn = 0;
  int imageRow = 0;
  int imageColumn = 0;
};

WindowOverlap OverlapOf(const cv::Mat& image, const MapWindow& window, double scale);

// Writes the window's columns x rows cells to `cells` in reply order: `table[grey]` for a pixel of
// the 8-bit `image`, `outside` for every other cell. `image` may be empty: every cell is then
// outside.
template <typename Cell>
void FillWindowCells(const cv::Mat& image, const MapWindow& window, double scale, const CellTable<Cell>& table,
                     Cell outside, Cell* cells) {
  const std::uint64_t columns = window.columns;
  const std::uint64_t count = columns * window.rows;
  const WindowOverlap overlap = OverlapOf(image, window, scale);
  if (overlap.firstRow == overlap.endRow) {
    std::fill_n(cells, count, outside);
    return;
  }
  std::fill_n(cells, overlap.firstRow * columns, outside);
  const std::uint64_t inside = overlap.endColumn - overlap.firstColumn;
  int imageRow = overlap.imageRow;
  for (std::uint64_t r = overlap.firstRow; r < overlap.endRow; ++r, --imageRow) {
    Cell* row = cells + r * columns;
    const std::uint8_t* greys = image.ptr<std::uint8_t>(imageRow) + overlap.imageColumn;
    std::fill_n(row, overlap.firstColumn, outside);
    Cell* out = row + overlap.firstColumn;
    for (std::uint64_t c = 0; c < inside; ++c) out[c] = table[greys[c]];
    std::fill(row + overlap.endColumn, row + columns, outside);
  }
  std::fill(cells + overlap.endRow * columns, cells + count, outside);
}

}  // namespace atlas
