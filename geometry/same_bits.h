// Whether two doubles are the same bit for bit: tells 0.0 from -0.0 and matches a NaN with
// itself, where == does neither. For caches and checks keyed on exact values.
#pragma once

#include <cstdint>
#include <cstring>

namespace atlas {

inline bool SameBits(double a, double b) {
  std::uint64_t aBits = 0;
  std::uint64_t bBits = 0;
  std::memcpy(&aBits, &a, sizeof a);
  std::memcpy(&bBits, &b, sizeof b);
  return aBits == bBits;
}

}  // namespace atlas
