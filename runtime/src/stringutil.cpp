/*
 * Small text helpers for reading configuration values: conversions that report failure through
 * their result, and trimming and splitting that build on each other.
 */
#include "coil/stringutil.h"

#include <algorithm>
#include <cctype>

namespace coil {

// Null gives false and leaves val alone.
template <>
bool stringTo<std::string>(std::string& val, const char* str) {
  if (str == nullptr) return false;
  val = str;
  return true;
}

// Ignores case and outer blanks: " On " gives true. Other words, "2" among them, return false with
// val unchanged.
template <>
bool stringTo<bool>(bool& val, const char* str) {
  if (str == nullptr) return false;
  const std::string text = toLower(trim(str));
  if (text == "true" || text == "1" || text == "yes" || text == "on") {
    val = true;
    return true;
  }
  if (text == "false" || text == "0" || text == "no" || text == "off") {
    val = false;
    return true;
  }
  return false;
}

// Also removes blanks inside the text, but keeps line breaks.
std::string eraseBlank(const std::string& str) {
  std::string out;
  for (char c : str) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

std::string trim(const std::string& str) {
  const char* blanks = " \t\r\n";
  const size_t first = str.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  const size_t last = str.find_last_not_of(blanks);
  // For "  ab " first is 2 and last is 3, so 2 characters remain.
  return str.substr(first, last - first + 1);
}

std::string toLower(std::string str) {
  std::transform(str.begin(), str.end(), str.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return str;
}

// "a, b,,c" gives "a", "b", "", "c"; blank input gives no parts. delim must not be empty, since
// begin advances by its length.
std::vector<std::string> split(const std::string& input, const std::string& delim) {
  std::vector<std::string> parts;
  if (trim(input).empty()) return parts;
  size_t begin = 0;
  while (true) {
    const size_t pos = input.find(delim, begin);
    parts.push_back(trim(input.substr(begin, pos == std::string::npos ? std::string::npos : pos - begin)));
    if (pos == std::string::npos) break;
    begin = pos + delim.size();
  }
  return parts;
}

bool toBool(const std::string& str, bool def) {
  bool value = def;
  return stringTo(value, str.c_str()) ? value : def;
}

}  // namespace coil
