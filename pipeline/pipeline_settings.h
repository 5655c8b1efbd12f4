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
  // Front ends' readings of a map image (not of a map YAML, which says what its pixels mean):
  bool lightIsFree = false;  // grey 235 or more is free instead of 20 or less (a ROS image without its YAML)
  bool closeBorder = false;  // the image read as if framed by one blocked pixel
  // Also measure what explains a poor result: the shares of dark and light pixels of a plain
  // image, and when the network keeps less than kLowCoverage of the free region, what it would
  // keep at half the radius (one more linking and reduction).
  bool measureForNotes = false;
};

// Below this share of the free region kept, a front end says how a smaller radius would do.
constexpr double kLowCoverage = 0.8;

// Empty when the settings can be used, otherwise the reason, naming the setting. The scale must
// be a finite number above 0 when it is used (not for a map YAML, see map_scale.h), the radius
// finite and the pixel limit at least 1; a negative radius is accepted and links like 0, across
// every shared border that is not a wall.
[[nodiscard]] std::string SettingsProblem(const PipelineSettings& settings);

}  // namespace atlas
