// AppendFixed4: a number with four decimals, exactly as printf's "%.4f" writes it.
//
// printf rounds the exact binary value to the nearest multiple of 0.0001, halfway cases to
// even. A double below 1e14 is m * 2^-s with whole m and s, so that value times 10,000 is
// m * 625 / 2^(s - 4): a whole product shifted right, whose remainder decides the rounding
// exactly. Other values (larger, not finite) go to std::to_chars, which rounds the same way in
// the "C" locale; both skip the stream machinery, so the wall file keeps its bytes at a fraction
// of the cost.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace atlas {

namespace fixed_decimals_detail {

// The value's text at `out`, and the end of it; null for a value this does not write.
inline char* WriteSmallFixed4(char* out, double value) {
  if (!(std::fabs(value) < 1e14)) return nullptr;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  // |value| = mantissa * 2^-shift; below 2^47, so shift >= 6.
  int shift = 1074;
  if (exponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    shift = 1075 - exponent;
  }
  // value * 10,000 = mantissa * 625 / 2^(shift - 4), and mantissa * 625 stays below 2^63; from a
  // shift of 64 on the value rounds to 0.
  const std::uint64_t scaled = mantissa * 625u;
  const int scaledShift = shift - 4;
  std::uint64_t tenThousandths = 0;
  if (scaledShift < 64) {
    tenThousandths = scaled >> scaledShift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << scaledShift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (scaledShift - 1);
    if (rest > half || (rest == half && (tenThousandths & 1u) != 0)) ++tenThousandths;
  }
  if ((bits >> 63) != 0) *out++ = '-';
  const std::to_chars_result whole = std::to_chars(out, out + 24, tenThousandths / 10000);
  out = whole.ptr;
  *out++ = '.';
  std::uint64_t fraction = tenThousandths % 10000;
  for (int digit = 3; digit >= 0; --digit) {
    out[digit] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return out + 4;
}

}  // namespace fixed_decimals_detail

inline void AppendFixed4(std::string& text, double value) {
  // Room for any double in fixed notation: 309 integer digits, sign, point and decimals.
  char digits[330];
  char* end = fixed_decimals_detail::WriteSmallFixed4(digits, value);
  if (end == nullptr) end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4).ptr;
  text.append(digits, end);
}

}  // namespace atlas
