/*
 * Builds image files in memory whose headers declare any size but which carry only four bytes of
 * body, and creates special files on disk. The header functions join fixed markers with numbers in
 * each format's own byte order: big-endian for PNG and JPEG, little-endian for BMP, TIFF and WebP,
 * decimal text for PGM. Nothing is allocated by the declared size, so a huge image costs a test a
 * few dozen bytes. The two functions that make files check with gtest's fatal assertions, which
 * end only the function itself; a caller goes on after a failure unless it checks for one.
 */
#include "tests/mapio/hostile_files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace atlas {
namespace testing_support {
namespace {

// Most significant byte first, for a count of 1 to 8: BigEndian(13, 4) gives 00 00 00 0D. Bits
// above the count are dropped.
std::string BigEndian(std::uint64_t value, int count) {
  std::string bytes;
  for (int i = count - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Least significant byte first: LittleEndian(58, 4) gives 3A 00 00 00.
std::string LittleEndian(std::uint64_t value, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

const std::string kBody = "body";

}  // namespace

// The IHDR length 13 is 4 + 4 for the sizes plus the 5 bytes after them. Literals with zero bytes
// are given their length, since a plain C string would end at the first zero.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // Signature, then IHDR: 8-bit grey, with a made-up checksum.
  return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13, 4) + "IHDR" + BigEndian(width, 4) +
         BigEndian(height, 4) + std::string("\x08\x00\x00\x00\x00", 5) + BigEndian(0x12345678, 4) + kBody;
}

// The sizes are written as decimal text, so they can exceed 32 bits.
std::string PgmHeaderOnly(std::uint64_t width, std::uint64_t height) {
  return "P5\n# made by a test\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + kBody;
}

// Pixels start at 54 = 14 + 40, and the file size adds the 4 bytes of body. A negative size keeps
// its two's complement bits through the cast, so -1 is stored as FF FF FF FF. The 24 zero bytes
// are the six remaining fields, compression first.
std::string BmpHeaderOnly(std::int32_t width, std::int32_t height) {
  // File header (14 bytes), then a 40-byte info header: 1 plane, 24 bits, no compression.
  return "BM" + LittleEndian(54 + 4, 4) + LittleEndian(0, 4) + LittleEndian(54, 4) + LittleEndian(40, 4) +
         LittleEndian(static_cast<std::uint32_t>(width), 4) + LittleEndian(static_cast<std::uint32_t>(height), 4) +
         LittleEndian(1, 2) + LittleEndian(24, 2) + std::string(24, '\0') + kBody;
}

// Segment lengths count their own two bytes: 6 = 2 + "JFIF", and 11 = 2 + 1 (precision) + 2 + 2
// (sizes) + 1 + 3 (the component). JPEG stores the height before the width.
std::string JpegHeaderOnly(std::uint16_t width, std::uint16_t height) {
  // SOI, an APP0 segment to skip, then SOF0 with one component.
  return std::string("\xFF\xD8\xFF\xE0", 4) + BigEndian(6, 2) + "JFIF" + std::string("\xFF\xC0", 2) + BigEndian(11, 2) +
         std::string("\x08", 1) + BigEndian(height, 2) + BigEndian(width, 2) + std::string("\x01\x01\x11\x00", 4) +
         kBody;
}

// Each entry is tag, type 4 (LONG), count 1 and the value itself, 12 bytes in all; the closing
// zero says that no further directory follows.
std::string TiffHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // Little-endian, first directory at 8 with two LONG entries: ImageWidth and ImageLength.
  return std::string("II*\0", 4) + LittleEndian(8, 4) + LittleEndian(2, 2) + LittleEndian(256, 2) + LittleEndian(4, 2) +
         LittleEndian(1, 4) + LittleEndian(width, 4) + LittleEndian(257, 2) + LittleEndian(4, 2) + LittleEndian(1, 4) +
         LittleEndian(height, 4) + LittleEndian(0, 4) + kBody;
}

// The RIFF size 22 covers "WEBP" (4), the chunk's header (8) and its payload (10). Sizes are
// stored less one in three bytes, so 1 becomes 0, and 0 would wrap to FF FF FF, which reads as
// 2^24.
std::string WebpHeaderOnly(std::uint32_t width, std::uint32_t height) {
  return "RIFF" + LittleEndian(4 + 8 + 10, 4) + "WEBP" + "VP8X" + LittleEndian(10, 4) + LittleEndian(0, 4) +
         LittleEndian(width - 1, 3) + LittleEndian(height - 1, 3) + kBody;
}

// mkfifo fails if the path already exists, so it has to be a new name.
void MakeFifo(const std::string& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path << ": " << std::strerror(errno);
}

void MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its closing zero both have to fit into sun_path, which is short (108 bytes on
  // Linux), so deep temporary folders can fail here.
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Saved before close(), which may overwrite errno.
  const int error = errno;
  ::close(fd);
  // Checked after close(), so the descriptor is released whether or not bind worked. The socket's
  // file stays in the folder after the close.
  ASSERT_EQ(bound, 0) << path << ": " << std::strerror(error);
}

}  // namespace testing_support
}  // namespace atlas
