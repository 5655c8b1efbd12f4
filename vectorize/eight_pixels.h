// Eight 8-bit pixels of a row as one word, for scanning rows a word at a time. The byte order of
// the word is the column order on the little-endian machines this runs on.
#pragma once

#include <cstdint>
#include <cstring>

namespace atlas {

inline std::uint64_t LoadEightPixels(const unsigned char* pixels) {
  std::uint64_t word;
  std::memcpy(&word, pixels, sizeof word);
  return word;
}

}  // namespace atlas
