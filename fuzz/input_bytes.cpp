/*
 * Decodes fuzz bytes into numbers, with Byte as the one place that advances the shared offset. The
 * wider reads and the doubles are built from it, so they inherit its zero once the input ends.
 * Each value depends on how many bytes were read before it, so a changed read order gives saved
 * inputs another meaning.
 */
#include "fuzz/input_bytes.h"

#include <cstring>
#include <limits>

namespace atlas::fuzz {

namespace {

using Limits = std::numeric_limits<double>;

// AnyDouble picks by position, so adding or moving an entry changes what saved inputs select.
const double kSpecialDoubles[] = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.05,
                                  0.1,
                                  1e-6,
                                  -1e-6,
                                  1e9,
                                  -1e9,
                                  2147483647.0,
                                  -2147483648.0,
                                  4294967296.0,
                                  1e300,
                                  -1e300,
                                  Limits::max(),
                                  Limits::lowest(),
                                  Limits::min(),
                                  Limits::denorm_min(),
                                  -Limits::denorm_min(),
                                  Limits::epsilon(),
                                  Limits::infinity(),
                                  -Limits::infinity(),
                                  Limits::quiet_NaN(),
                                  -Limits::quiet_NaN(),
                                  Limits::signaling_NaN()};

constexpr int kSpecialCount = static_cast<int>(sizeof kSpecialDoubles / sizeof kSpecialDoubles[0]);

}  // namespace

std::uint8_t InputBytes::Byte() { return Empty() ? 0 : data[offset++]; }

// The limit must not be 0, as it is the divisor.
int InputBytes::Below(int limit) { return Byte() % limit; }

std::uint32_t InputBytes::U32() {
  std::uint32_t value = 0;
  // The first byte ends up highest: 01 02 followed by the end of input gives 0x01020000.
  for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
  return value;
}

std::uint64_t InputBytes::U64() { return (static_cast<std::uint64_t>(U32()) << 32) | U32(); }

// The first byte picks the branch: 30 gives entry 30 % 26 = 4 of the table, 0.05. From 192 up it
// is also a scale of 1 to 64: 193 followed by 72 gives 8 / 16 * 2 = 1.
double InputBytes::AnyDouble() {
  const int choice = Byte();
  if (choice < 128) return kSpecialDoubles[choice % kSpecialCount];
  if (choice < 192) {
    const std::uint64_t bits = U64();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // Small multiples of 1/16 on both sides of 0, where the map windows are.
  return (static_cast<int>(Byte()) - 64) / 16.0 * (choice - 191);
}

}  // namespace atlas::fuzz
