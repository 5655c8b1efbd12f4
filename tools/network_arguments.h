// Command-line arguments shared by `atlas walls`, `atlas network` and `atlas route`: the map (an
// image or a ROS map YAML), its scale, the pixel limit, the robot's safety radius and the world
// frame, and the validators that refuse unusable values with a clear reason.
//
//   CLI::Option* scale = AddPipelineOptions(*command, arguments->settings);
//   // after parsing: arguments->settings.scaleGiven = scale->count() > 0;
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "geometry/vec2.h"
#include "pipeline/pipeline_settings.h"

namespace atlas {

// Adds MAP, --scale and --max-pixels to `command`, storing into `settings`. Answers the --scale
// option: whether it was typed (its count) decides whether a map YAML overriding it is told.
CLI::Option* AddMapOptions(CLI::App& command, PipelineSettings& settings);

// Adds --white-free and --close-border (also part of AddMapOptions).
void AddMapReadingOptions(CLI::App& command, PipelineSettings& settings);

// AddMapOptions and --radius.
CLI::Option* AddPipelineOptions(CLI::App& command, PipelineSettings& settings);

// Adds --progress, storing into `progress`: plain progress lines on standard error even when it
// is no terminal.
void AddProgressOption(CLI::App& command, bool& progress);

// Adds --world-frame, storing into `worldFrame`; `what` starts its help ("Write the JSON's
// coordinates", "Take --from and --to").
void AddWorldFrameOption(CLI::App& command, bool& worldFrame, const std::string& what);

// Reads "X,Y" (two finite numbers, a comma between, nothing else) into `point`.
bool ParsePoint(const std::string& text, Vec2& point);

// Accepts "X,Y" as ParsePoint does.
extern const CLI::Validator kPointArgument;

}  // namespace atlas
