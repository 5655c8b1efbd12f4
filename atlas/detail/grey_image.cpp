/*
 * Checks the caller's grey pixels and copies them row by row into an image that owns its memory.
 */
#include "atlas/detail/grey_image.h"

#include <cstddef>
#include <cstring>

namespace atlas::detail {

cv::Mat GreyImageOf(const GreyPixels& map, const std::string& name) {
  if (map.pixels == nullptr || map.width < 1 || map.height < 1)
    throw Error("cannot use the map " + name + ": it holds no pixels");
  const std::ptrdiff_t rowBytes = map.rowBytes == 0 ? map.width : map.rowBytes;
  if (rowBytes < map.width) throw Error("cannot use the map " + name + ": its rows are shorter than its width");
  cv::Mat grey(map.height, map.width, CV_8UC1);
  // Steps by rowBytes but copies only the width: with 100 pixels stored every 128 bytes, row 2
  // starts at byte 256.
  for (int row = 0; row < map.height; ++row)
    std::memcpy(grey.ptr(row), map.pixels + row * rowBytes, static_cast<std::size_t>(map.width));
  return grey;
}

}  // namespace atlas::detail
