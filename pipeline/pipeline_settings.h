// PipelineSettings: what one run of the activation pipeline works with, and the one check of it.
//
//   const std::string problem = SettingsProblem(settings);  // empty: the pipeline can run
#pragma once

#include <string>

#include "pipeline/parameter_defaults.h"

namespace atlas {

struct PipelineSettings {
  std::string mapFile = kDefaultMapData;
  double scale = kDefaultInputMapScale;               // metres per map-image pixel
  double safetyRadius = kDefaultRobotSafetyRadius;    // metres; links need borders at least twice as long
};

// Empty when the settings can be used, otherwise the reason, naming the setting. The scale must
// be a finite number above 0 and the radius finite; a negative radius is accepted and links
// like 0, across every shared border that is not a wall.
std::string SettingsProblem(const PipelineSettings& settings);

}  // namespace atlas
