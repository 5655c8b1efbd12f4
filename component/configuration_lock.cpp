#include "component/configuration_lock.h"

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

}  // namespace atlas
