// Test helpers: image files whose headers claim more than they hold, and the file kinds a map
// loader must refuse without opening them (FIFO, socket).
#pragma once

#include <cstdint>
#include <string>

namespace atlas {
namespace testing_support {

// Only the header of an image of width x height, followed by a few bytes of body.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height);
std::string PgmHeaderOnly(std::uint64_t width, std::uint64_t height);
std::string BmpHeaderOnly(std::int32_t width, std::int32_t height);
std::string JpegHeaderOnly(std::uint16_t width, std::uint16_t height);
std::string TiffHeaderOnly(std::uint32_t width, std::uint32_t height);
// Width and height 1 to 2^24 (the extended WebP header).
std::string WebpHeaderOnly(std::uint32_t width, std::uint32_t height);

// Makes a FIFO or a bound Unix socket at `path` (fails the test on error).
void MakeFifo(const std::string& path);
void MakeSocket(const std::string& path);

}  // namespace testing_support
}  // namespace atlas
