/*
 * Turns numbers, plain text and bytes into strings that fit into SVG and HTML. The functions share
 * no state, and equal input gives equal text.
 */
#include "view/markup_text.h"

#include <charconv>
#include <cmath>

namespace atlas::detail {

std::string FixedNumber(double value, int decimals) {
  // Markup has no use for "nan" or "inf", so these become 0.
  if (!std::isfinite(value)) return "0";
  char text[64];
  // to_chars ignores the locale, so the decimal mark is a point everywhere.
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
  std::string number(text, result.ptr);
  // Zeros are cut only after a point: 2.50 becomes 2.5 and 3.00 becomes 3, but 100 stays whole.
  if (number.find('.') != std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  // A small negative such as -0.001 at two decimals is "-0.00", trimmed to "-0".
  if (number == "-0") number = "0";
  return number;
}

std::string GroupedCount(long long value) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes wherever a multiple of three digits remains: 1234567 gives 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return value < 0 ? "-" + grouped : grouped;
}

std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string Base64(const std::vector<unsigned char>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += kDigits[(group >> 6) & 63];
    text += kDigits[group & 63];
  }
  // One or two bytes are left over; the single byte 77 gives "TQ==".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned group = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += two ? kDigits[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

}  // namespace atlas::detail
