#include "mapio/image_extent.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "mapio/image_header.h"

namespace atlas {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The most bytes a pixel's samples take in any supported format: 16-bit RGBA.
constexpr std::uint64_t kMostBytesPerPixel = 8;

std::uint64_t Saturated(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                     : a * b;
}

// Twice the raw samples (and a filter byte per row) plus the spare.
std::uint64_t EncodedBound(const ImageHeader& header) {
  const std::uint64_t row = Saturated(header.width, kMostBytesPerPixel) + 1;
  const std::uint64_t raw = Saturated(row, header.height);
  return Saturated(raw, 2) + kSpareImageBytes;
}

std::uint32_t BigEndian(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

// The end of the IEND chunk, or `bound` when the chunks before it reach past it (or the file
// ends first: the decoder then says what is missing).
std::uint64_t PngEnd(std::uint64_t fileSize, const PeekFile& peek, std::uint64_t bound) {
  std::uint64_t offset = sizeof kPngSignature;
  std::uint8_t chunk[8];
  while (offset + sizeof chunk <= fileSize && offset < bound) {
    if (!peek(offset, chunk, sizeof chunk)) return fileSize;
    const std::uint64_t end = offset + 12 + BigEndian(chunk);  // length, type, data, CRC
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return std::min(end, bound);
    offset = end;
  }
  return std::min(fileSize, bound);
}

}  // namespace

std::uint64_t ImageBytesNeeded(std::uint64_t fileSize, const PeekFile& peek, std::uint64_t maxPixels) {
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min(fileSize, kImageHeadBytes)));
  if (!peek(0, head.data(), head.size())) return fileSize;
  const std::optional<ImageHeader> header = ReadImageHeader(head);
  if (!header || Saturated(header->width, header->height) > maxPixels) return head.size();
  if (header->minimumFileBytes > 0) return std::min(fileSize, header->minimumFileBytes);
  const std::uint64_t bound = std::min(fileSize, EncodedBound(*header));
  const bool png = head.size() >= sizeof kPngSignature && std::memcmp(head.data(), kPngSignature, 8) == 0;
  return png ? PngEnd(fileSize, peek, bound) : bound;
}

}  // namespace atlas
