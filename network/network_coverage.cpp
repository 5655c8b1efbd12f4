/*
 * Adds the areas as magnitudes, so a negative one cannot cancel another; no subareas give 0.
 */
#include "network/network_coverage.h"

#include <cmath>

namespace atlas {

double CoveredArea(const SubareaSequence& subareas) {
  double area = 0.0;
  for (const Subarea& subarea : subareas) area += std::abs(subarea.Area());
  return area;
}

}  // namespace atlas
