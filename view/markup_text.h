// Text pieces of the markup writers: numbers, escaped strings and base64 for data URIs.
//
// Numbers are written in the C locale with a fixed number of decimals and without trailing
// zeros, so the same value always gives the same bytes and "-0" never appears.
//
//   FixedNumber(2.50, 3) == "2.5";  XmlEscaped("a<b") == "a&lt;b";  Base64("hi") == "aGk="
#pragma once

#include <string>
#include <vector>

namespace atlas::detail {

// `value` rounded to `decimals` places; "0" for a value that is not finite.
std::string FixedNumber(double value, int decimals);

// Digits grouped in thousands with commas: 1234567 gives "1,234,567".
std::string GroupedCount(long long value);

// The text with &, <, >, " and ' replaced by entities, for element text and attribute values.
std::string XmlEscaped(const std::string& text);

std::string Base64(const std::vector<unsigned char>& bytes);

}  // namespace atlas::detail
