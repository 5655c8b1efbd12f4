/*
 * Escapes text byte by byte in one pass; backslashes stay as they are.
 */
#include "mapio/one_line.h"

#include <cstdio>

namespace atlas {

std::string OneLine(const std::string& text) {
  std::string line;
  for (const char ch : text) {
    // Unsigned, or UTF-8 bytes above 0x7F could be negative and pass for control characters.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      line += escaped;
    } else {
      line += ch;
    }
  }
  return line;
}

}  // namespace atlas
