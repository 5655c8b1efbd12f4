// AppendFixed4: a number with four decimals, exactly as printf's "%.4f" writes it.
//
// std::to_chars with a precision rounds the exact binary value as printf does in the "C"
// locale, without the stream machinery, so the wall file keeps its bytes at a fraction of the
// cost.
#pragma once

#include <charconv>
#include <string>

namespace atlas {

inline void AppendFixed4(std::string& text, double value) {
  // Room for any double in fixed notation: 309 integer digits, sign, point and decimals.
  char digits[330];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
  text.append(digits, written.ptr);
}

}  // namespace atlas
