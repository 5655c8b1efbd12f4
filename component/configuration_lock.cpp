#include "component/configuration_lock.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace atlas {

std::mutex& ConfigurationLock() {
  static std::mutex lock;
  return lock;
}

bool ConvertTextLocked(std::string& variable, const char* text) {
  if (text == nullptr) return false;
  std::lock_guard<std::mutex> guard(ConfigurationLock());
  variable = text;
  return true;
}

bool ConvertNumberLocked(double& variable, const char* text) {
  if (text == nullptr) return false;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // A value the number does not wholly consist of, or one that is not finite, is refused and
  // the variable keeps its previous value.
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  if (end == text || *end != '\0' || !std::isfinite(value)) return false;
  std::lock_guard<std::mutex> guard(ConfigurationLock());
  variable = value;
  return true;
}

bool ConvertCountLocked(std::uint64_t& variable, const char* text) {
  if (text == nullptr) return false;
  // strtoull would take a sign or leading spaces; a count is digits and nothing else, trailing
  // blanks aside, as for numbers.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0' || errno == ERANGE || value < 1) return false;
  std::lock_guard<std::mutex> guard(ConfigurationLock());
  variable = value;
  return true;
}

}  // namespace atlas
