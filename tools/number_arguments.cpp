/*
 * Parses numbers from command-line text and wraps the parsers in validators that CLI11 runs on an
 * option's value. A validator answers an empty string to accept and a message to refuse, and
 * leaves the text as typed. Each one parses first and compares the range only when parsing
 * succeeded.
 */
#include "tools/number_arguments.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "mapio/map_scale_range.h"

namespace atlas {

namespace {

bool ParseInt(const std::string& text, int& value) {
  // Without this check an empty text would pass as 0, since the end pointer would already stand on
  // the terminator.
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // Text left over, as in "12px", stops the end pointer early. The int limits matter where long is
  // wider: 2147483648 fits a 64-bit long but not an int.
  if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

// Digits only: strtoull itself would take a sign and wrap a negative number round.
bool ParseCount(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  // On overflow this stores the largest value, so only the returned bool tells whether it counts.
  value = std::strtoull(text.c_str(), nullptr, 10);
  return errno != ERANGE;
}

}  // namespace

bool ParseFinite(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // "1e999" overflows to infinity, and "inf" and "nan" are spellings strtod accepts; isfinite
  // refuses all three. The value is overwritten even when the answer is false.
  return *end == '\0' && std::isfinite(value);
}

const CLI::Validator kPositiveNumber(
    [](std::string& text) -> std::string {
      double value = 0.0;
      if (!ParseFinite(text, value) || value <= 0.0) return "must be a finite number above 0, not \"" + text + "\"";
      return std::string();
    },
    "NUMBER>0");

const CLI::Validator kMapScale(
    [](std::string& text) -> std::string {
      double value = 0.0;
      if (!ParseFinite(text, value) || value <= 0.0) return "must be a finite number above 0, not \"" + text + "\"";
      // The range check's own text is the answer, so an empty one accepts the scale.
      return ScaleRangeProblem(value);
    },
    "METRES>0");

const CLI::Validator kFiniteNumber(
    [](std::string& text) -> std::string {
      double value = 0.0;
      if (!ParseFinite(text, value)) return "must be a finite number, not \"" + text + "\"";
      return std::string();
    },
    "NUMBER");

const CLI::Validator kNonNegativeNumber(
    [](std::string& text) -> std::string {
      double value = 0.0;
      // "-0" passes, because negative zero is not below 0.
      if (!ParseFinite(text, value) || value < 0.0)
        return "must be a finite number of at least 0, not \"" + text + "\"";
      return std::string();
    },
    "NUMBER>=0");

const CLI::Validator kCosine(
    [](std::string& text) -> std::string {
      double value = 0.0;
      if (!ParseFinite(text, value) || value < -1.0 || value > 1.0)
        return "must be a number from -1 to 1, not \"" + text + "\"";
      return std::string();
    },
    "-1..1");

const CLI::Validator kCountAtLeastOne(
    [](std::string& text) -> std::string {
      int value = 0;
      if (!ParseInt(text, value) || value < 1) return "must be a whole number of at least 1, not \"" + text + "\"";
      return std::string();
    },
    "INTEGER>=1");

const CLI::Validator kPixelCount(
    [](std::string& text) -> std::string {
      std::uint64_t value = 0;
      // Unlike kCountAtLeastOne, this refuses "+5", as ParseCount takes no sign; it also allows
      // counts beyond an int.
      if (!ParseCount(text, value) || value < 1) return "must be a whole number of at least 1, not \"" + text + "\"";
      return std::string();
    },
    "PIXELS>=1");

}  // namespace atlas
