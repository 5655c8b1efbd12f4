// The pixel size an encoded image announces, read from its first bytes before anything is
// decoded, so that a hostile header is refused before the decoder allocates for it.
//
// Formats: PNG (IHDR), PNM (P1 to P6), BMP, JPEG (the first SOF marker), TIFF (the first image
// directory, classic TIFF) and WebP (VP8, VP8L, VP8X). Anything else, and a header that is cut
// short or malformed, gives no header.
//
//   const std::optional<ImageHeader> header = ReadImageHeader(bytes);
//   if (header && header->width * header->height <= limit) ...  // (mind the overflow)
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace atlas {

struct ImageHeader {
  std::uint64_t width = 0;   // both at least 1; huge numbers saturate at the largest value
  std::uint64_t height = 0;
  // For binary PNM, whose raster is not compressed: the bytes the whole file must hold for the
  // announced size. 0 for the other formats.
  std::uint64_t minimumFileBytes = 0;
};

std::optional<ImageHeader> ReadImageHeader(const std::vector<std::uint8_t>& bytes);

}  // namespace atlas
