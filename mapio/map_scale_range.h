// The map scales Atlas accepts, in metres per pixel, wherever a scale comes from (InputMapScale,
// `--scale`, a map YAML's resolution).
//
// Every length of a run is a map pixel's coordinate times the scale, and the geometry's tests
// multiply up to four lengths (a crossing test compares products of two cross products). Within
// these bounds such products stay ordinary double-precision numbers, with some thirty powers of
// ten to spare, from a quarter pixel to the side of a map of any pixel count; beyond them they
// underflow to 0 or overflow to infinity, crossings go unseen and the network loses its meaning.
//
//   const std::string problem = ScaleRangeProblem(1e-200);
//   // "must be from 1e-60 to 1e+60 metres per pixel, not 1e-200"
#pragma once

#include <string>

namespace atlas {

constexpr double kSmallestMapScale = 1e-60;
constexpr double kLargestMapScale = 1e60;

// Empty for a scale within the bounds; otherwise the bounds and the value (a NaN is outside).
[[nodiscard]] std::string ScaleRangeProblem(double scale);

}  // namespace atlas
