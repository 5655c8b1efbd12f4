#include "pipeline/pipeline_settings.h"

#include <cmath>

#include "vectorize/map_converter.h"

namespace atlas {

std::string SettingsProblem(const PipelineSettings& settings) {
  std::string converter = ConverterSettingsProblem(kDefaultTurnWindow, kDefaultCornerCosine, settings.scale);
  if (!converter.empty()) return converter;
  if (!std::isfinite(settings.safetyRadius)) return "the robot safety radius must be a finite number of metres";
  return std::string();
}

}  // namespace atlas
