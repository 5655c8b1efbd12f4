// Command-line arguments shared by `atlas network` and `atlas route`: the map, its scale and the
// robot's safety radius, and the validators that refuse unusable values with a clear reason.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "geometry/vec2.h"
#include "pipeline/pipeline_settings.h"

namespace atlas {


// Adds MAP, --scale and --radius to `command`, storing into `settings`.
void AddPipelineOptions(CLI::App& command, PipelineSettings& settings);

// Reads "X,Y" (two finite numbers, a comma between, nothing else) into `point`.
bool ParsePoint(const std::string& text, Vec2& point);

// Accepts "X,Y" as ParsePoint does.
extern const CLI::Validator kPointArgument;

}  // namespace atlas
