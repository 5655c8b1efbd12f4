/*
 * Tests the scale, the converter's constants, the radius and the pixel limit in that order and
 * answers with the first problem alone.
 */
#include "pipeline/pipeline_settings.h"

#include <cmath>

#include "pipeline/map_scale.h"
#include "vectorize/map_converter.h"

namespace atlas {

std::string SettingsProblem(const PipelineSettings& settings) {
  if (UsesConfiguredScale(settings.mapFile)) {
    std::string scale = ScaleProblem(settings.scale);
    if (!scale.empty()) return scale;
  }
  // These are compile-time defaults, so no setting can cause or cure a problem reported here.
  std::string tracing = TracingProblem(kDefaultTurnWindow, kDefaultCornerCosine);
  if (!tracing.empty()) return tracing;
  if (!std::isfinite(settings.safetyRadius)) return "the robot safety radius must be a finite number of metres";
  if (settings.maxMapPixels < 1) return "the map pixel limit must be at least 1";
  return std::string();
}

}  // namespace atlas
