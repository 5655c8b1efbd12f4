// How many of an image file's first bytes its decoder can need, from its header, so that the
// rest of the file is never read: a header of a few pixels followed by gigabytes costs what the
// pixels cost.
//
// A binary PNM needs exactly its header and raster. A PNG ends with its IEND chunk, found by
// walking the chunk lengths; the chunks before it may hold at most twice the raw samples of the
// pixels plus kSpareImageBytes (deflate never grows data that much), more is cut off there and
// fails to decode. Other formats are read up to that same bound. A file without a readable
// header, or with more pixels than the limit, needs only its head: the header alone refuses it.
//
//   const std::uint64_t needed = ImageBytesNeeded(fileSize, peek, options.maxPixels);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace atlas {

// Room beyond the samples' bound for chunks and markers of any size that images carry.
constexpr std::uint64_t kSpareImageBytes = std::uint64_t{1} << 20;
// The head read first, in which every supported header lies.
constexpr std::uint64_t kImageHeadBytes = std::uint64_t{64} << 10;

// Copies `count` bytes of the file from `offset` into `out`; false when the file has fewer.
using PeekFile = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t count)>;

// At most `fileSize`.
[[nodiscard]] std::uint64_t ImageBytesNeeded(std::uint64_t fileSize, const PeekFile& peek, std::uint64_t maxPixels);

}  // namespace atlas
