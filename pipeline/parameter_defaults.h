// The defaults of the component's configuration parameters and of the converter's settings,
// defined once for the component's profile and bindParameter, the pipeline, `atlas` and the
// shipped rtc.conf (a test checks that file against these).
//
//   PipelineSettings settings;                        // MapData, InputMapScale, RobotSafetyRadius, MaxMapPixels
//   const std::string text = ParameterText(kDefaultInputMapScale);  // "0.1", as the profile says
#pragma once

#include <cstdint>
#include <string>

#include "vectorize/wall_file.h"
#include "mapio/map_load_options.h"

namespace atlas {

// The map image or map YAML, relative to the working directory.
inline constexpr const char* kDefaultMapData = "data/atlas.png";
// Metres per pixel of a plain map image; a map YAML gives its own.
inline constexpr double kDefaultInputMapScale = 0.1;
// The robot's safety radius in metres; links need borders at least twice as long.
inline constexpr double kDefaultRobotSafetyRadius = 0.5;
// The most pixels a map image may have; larger ones are refused before they are decoded.
inline constexpr std::uint64_t kDefaultMaxMapPixels = MapLoadOptions{}.maxPixels;
// Where an activation leaves the wall list and the debug images, relative to the working
// directory; several components in one folder each name their own.
inline constexpr const char* kDefaultWallFile = kWallFileName;
inline constexpr const char* kDefaultImageFolder = "Images";

// The converter: chain points on each side of a turn measure, and the largest turn cosine at
// which a chain point may become a corner.
inline constexpr int kDefaultTurnWindow = 16;
inline constexpr double kDefaultCornerCosine = 0.8;

// The shortest text that reads back to `value`: how a number default is written in the profile,
// at binding and in rtc.conf.
std::string ParameterText(double value);

}  // namespace atlas
