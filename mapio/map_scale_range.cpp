/*
 * Checks a scale against inclusive bounds; NaN fails both comparisons, so it falls through to the
 * formatted message too.
 */
#include "mapio/map_scale_range.h"

#include <cstdio>

namespace atlas {

std::string ScaleRangeProblem(double scale) {
  if (scale >= kSmallestMapScale && scale <= kLargestMapScale) return std::string();
  char text[96];
  std::snprintf(text, sizeof text, "must be from %g to %g metres per pixel, not %g", kSmallestMapScale,
                kLargestMapScale, scale);
  return text;
}

}  // namespace atlas
