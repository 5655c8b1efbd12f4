/*
 * Formats a double the same way in every locale.
 */
#include "pipeline/parameter_defaults.h"

#include <charconv>

namespace atlas {

std::string ParameterText(double value) {
  // The shortest round-trip form of a double needs at most 24 characters.
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace atlas
