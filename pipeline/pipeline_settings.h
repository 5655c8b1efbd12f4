// PipelineSettings: what one run of the activation pipeline works with, and the one check of it.
//
//   const std::string problem = SettingsProblem(settings);  // empty: the pipeline can run
#pragma once

#include <cstdint>
#include <string>

#include "pipeline/parameter_defaults.h"

namespace atlas {

struct PipelineSettings {
  std::string mapFile = kDefaultMapData;              // a map image or a map YAML
  double scale = kDefaultInputMapScale;               // metres per pixel of a plain image; a map YAML's replaces it
  double safetyRadius = kDefaultRobotSafetyRadius;    // metres; links need borders at least twice as long
  bool scaleGiven = true;                             // `scale` was asked for, so a map YAML overriding it is told
  std::uint64_t maxMapPixels = kDefaultMaxMapPixels;  // larger map images are refused
};

// Empty when the settings can be used, otherwise the reason, naming the setting. The scale must
// be a finite number above 0 when it is used (not for a map YAML, see map_scale.h), the radius
// finite and the pixel limit at least 1; a negative radius is accepted and links like 0, across
// every shared border that is not a wall.
[[nodiscard]] std::string SettingsProblem(const PipelineSettings& settings);

}  // namespace atlas
