// coil string helpers: conversion of configuration texts to values (the default converter
// of bindParameter), trimming and splitting.
#pragma once

#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace coil {

// Parses `str` into `val` by stream extraction in the classic locale; false when nothing
// could be read (or `str` is null). `val` is left unchanged on failure.
template <typename To>
bool stringTo(To& val, const char* str) {
  if (str == nullptr) return false;
  std::istringstream in(str);
  in.imbue(std::locale::classic());
  To parsed;
  if ((in >> parsed).fail()) return false;
  val = parsed;
  return true;
}

// A text parameter takes the whole text, spaces included.
template <>
bool stringTo<std::string>(std::string& val, const char* str);

// true/1/yes/on and false/0/no/off in any case.
template <>
bool stringTo<bool>(bool& val, const char* str);

std::string eraseBlank(const std::string& str);
std::string trim(const std::string& str);
std::string toLower(std::string str);
// Splits at every `delim`, trimming each part; an empty input gives no parts.
std::vector<std::string> split(const std::string& input, const std::string& delim);
// "YES"/"yes"/"true"/"1"/"on" style flags.
bool toBool(const std::string& str, bool def);

}  // namespace coil
