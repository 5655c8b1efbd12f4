// The legend's counts and areas that follow from the scene's own values.
//
// The map name, the robot radius, the wall count and the generated count come from whoever
// built the network; everything else a legend states can be computed from the scene:
//
//   scene.legend = LegendWithCounts(scene);
#pragma once

#include <opencv2/core.hpp>

#include <vector>

#include "geometry/vec2.h"
#include "view/scene.h"

namespace atlas {

// Square metres of the map's free pixels (grey 20 or less) at `metresPerPixel`.
double FreeArea(const cv::Mat& map, double metresPerPixel);

// The area enclosed by the outline, whatever its orientation.
double OutlineArea(const std::vector<Vec2>& outline);

// `scene.legend` with the pixel, kept and link counts and both free areas computed from the
// scene; its other members as they were.
SceneLegend LegendWithCounts(const Scene& scene);

}  // namespace atlas
