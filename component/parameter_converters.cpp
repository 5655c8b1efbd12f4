/*
 * Turns configuration texts into values and stores them. Parsing works on a local variable and
 * ConfigurationLock() is taken only for the assignment, so neither parsing nor error output holds
 * up readers. A null text is refused silently, while a number or count that fails to parse also
 * gets a message.
 */
#include "component/parameter_converters.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "component/configuration_lock.h"
#include "pipeline/parameter_defaults.h"

namespace atlas {

namespace {

// Trailing blanks aside, the text must be the number and nothing else.
bool ParseFiniteNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  // The isfinite test is needed because strtod accepts "nan" and "inf" as numbers and turns an
  // overflowing text such as 1e999 into infinity.
  return end != text && *end == '\0' && std::isfinite(value);
}

// strtoull would take a sign or leading spaces; a count is digits and nothing else, trailing
// blanks aside, as for numbers.
bool ParseCount(const char* text, std::uint64_t& value) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so a leftover ERANGE would
  // make a good count look too large.
  errno = 0;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  while (*end == ' ' || *end == '\t') ++end;
  // "40 " gives 40; "40x" stops at the x and "0" is below 1, so both are refused.
  if (*end != '\0' || errno == ERANGE || parsed < 1) return false;
  value = parsed;
  return true;
}

// The fallback is only printed, not assigned, so it has to equal the default the parameter is
// bound with or the message names the wrong value.
bool ConvertNumberLocked(double& variable, const char* text, const char* parameter, double fallback) {
  if (text == nullptr) return false;
  double value = 0.0;
  if (!ParseFiniteNumber(text, value)) {
    std::cerr << parameter << ": \"" << text << "\" is not a finite number; the default " << ParameterText(fallback)
              << " is used" << std::endl;
    return false;
  }
  std::lock_guard<std::mutex> guard(ConfigurationLock());
  variable = value;
  return true;
}

}  // namespace

bool ConvertTextLocked(std::string& variable, const char* text) {
  if (text == nullptr) return false;
  // Assigning a string may replace its buffer, so a reader copying it at the same moment without
  // the lock could read freed memory.
  std::lock_guard<std::mutex> guard(ConfigurationLock());
  variable = text;
  return true;
}

bool ConvertInputMapScale(double& variable, const char* text) {
  return ConvertNumberLocked(variable, text, "InputMapScale", kDefaultInputMapScale);
}

bool ConvertRobotSafetyRadius(double& variable, const char* text) {
  return ConvertNumberLocked(variable, text, "RobotSafetyRadius", kDefaultRobotSafetyRadius);
}

bool ConvertMaxMapPixels(std::uint64_t& variable, const char* text) {
  if (text == nullptr) return false;
  std::uint64_t value = 0;
  if (!ParseCount(text, value)) {
    std::cerr << "MaxMapPixels: \"" << text << "\" is not a whole number of at least 1; the default "
              << kDefaultMaxMapPixels << " is used" << std::endl;
    return false;
  }
  std::lock_guard<std::mutex> guard(ConfigurationLock());
  variable = value;
  return true;
}

}  // namespace atlas
