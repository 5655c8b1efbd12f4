// The debug images of a convex decomposition: the graph after a stage and the final pieces.
//
//   const cv::Mat image = PiecesImage(DecomposeConvex(walls), kStageImageScale);
//
// White canvases in blue, green, red order (CV_8UC3) that span the points' largest x and y from
// the origin at `pixelsPerMetre`, north up. A graph image shows walls thick and black, cuts
// red, diagonals blue and then every point as a circle (red when made by a cut, green
// otherwise); the pieces image shows the outlines of the root pieces in blue under the walls.
// Edges naming a missing point are left out. Nothing is written: saving the images is the
// caller's choice. A scale that is not a finite number above 0 throws std::invalid_argument.
#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "geometry/convex_decomposition.h"

namespace atlas {

// Pixels per metre of the images the pipeline saves.
constexpr double kStageImageScale = 40.0;

cv::Mat GraphStageImage(const std::vector<GraphPoint>& points, const std::vector<GraphEdge>& edges,
                        double pixelsPerMetre);
cv::Mat PiecesImage(const ConvexDecomposition& decomposition, double pixelsPerMetre);

}  // namespace atlas
