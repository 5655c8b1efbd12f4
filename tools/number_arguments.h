// Validators for the numbers every `atlas` subcommand takes, each refusing an unusable value
// with a reason that names it.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

namespace atlas {

// The whole text as one finite number.
bool ParseFinite(const std::string& text, double& value);

// A finite number above 0 (scales, sizes).
extern const CLI::Validator kPositiveNumber;
// A map scale in metres per pixel: a finite number within the accepted range
// (mapio/map_scale_range.h).
extern const CLI::Validator kMapScale;
// Any finite number.
extern const CLI::Validator kFiniteNumber;
// A finite number of at least 0 (the robot's radius).
extern const CLI::Validator kNonNegativeNumber;
// A finite number from -1 to 1 (a cosine).
extern const CLI::Validator kCosine;
// A whole number of at least 1 that fits an int.
extern const CLI::Validator kCountAtLeastOne;
// A whole number of pixels, at least 1, digits only.
extern const CLI::Validator kPixelCount;

}  // namespace atlas
