#include "component/parameter_converters.h"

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
  return end != text && *end == '\0' && std::isfinite(value);
}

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

}  // namespace atlas
