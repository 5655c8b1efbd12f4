// Reading a map file into memory without trusting the path: only a regular file is opened, and
// opening never blocks.
//
// A FIFO, device, socket or directory is refused before it is opened (so nothing waits for a
// writer or wakes a device), the file is opened with O_NONBLOCK and checked again with fstat,
// and its bytes are read in one go, so that decoding never touches the path again. An image is
// read only as far as its decoder can need (image_extent.h), whatever follows.
//
//   const FileBytes file = ReadMapFileBytes("maps/floor.pgm", 1 << 20);
//   if (!file.failure.empty()) ...  // e.g. "no such file", "is a directory", "empty file"
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapio/image_extent.h"

namespace atlas {

struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::string failure;  // why the file was not read; empty when `bytes` holds the whole file
};

// The content of `path`, or the reason it cannot be had: "no such file", "is a directory",
// "is a FIFO, not a regular file" (likewise socket, device), the system's reason for an open or
// read failure, "empty file", or "larger than N bytes" when it holds more than `maxBytes`.
FileBytes ReadMapFileBytes(const std::string& path, std::uint64_t maxBytes);
// The first bytes of the image in `path` that its decoder can need with at most `maxPixels`
// pixels; `maxBytes` bounds those bytes, not the file.
FileBytes ReadMapImageBytes(const std::string& path, std::uint64_t maxBytes, std::uint64_t maxPixels);

}  // namespace atlas
