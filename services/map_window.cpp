#include "services/map_window.h"

#include <cmath>
#include <limits>

namespace atlas {

std::int32_t FirstCell(double origin, double scale) {
  const double quotient = std::trunc(origin / scale);
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  if (!(quotient >= lowest && quotient <= highest)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(quotient);
}

}  // namespace atlas
