// PieceRaster: which root piece of a decomposition covers each pixel centre of the map image.
//
// A pixel (column c, row r) of an image with `rows` rows at `scale` metres per pixel has its
// centre at ((c + 0.5) scale, (rows - r - 0.5) scale) in the map frame. It belongs to the first
// root piece, in piece order, whose outline holds that centre (its boundary included).
//
//   const cv::Mat owner = RasterisePieces(decomposition, freeSpace.size(), scale);
#pragma once

#include <opencv2/core.hpp>

#include <functional>

#include "geometry/convex_decomposition.h"

namespace atlas {

// Calls `visit(row, column)` for every pixel of a `size` image whose centre the convex
// `outline` (map frame) holds.
void ForEachPixelIn(const std::vector<Vec2>& outline, cv::Size size, double scale,
                    const std::function<void(int, int)>& visit);

// CV_32S of `size`: the root piece at each pixel centre, -1 for none.
[[nodiscard]] cv::Mat RasterisePieces(const ConvexDecomposition& decomposition, cv::Size size, double scale);

}  // namespace atlas
