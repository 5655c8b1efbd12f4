// FarthestFreePoint: the map's most open point, the seed of the reachable network.
//
// Every blocked pixel (any value but 0) and every pixel of the image border is at distance 0;
// every other pixel is labelled with its number of four-neighbour steps to the nearest of them.
// The chosen pixel has the greatest label, and among those the highest row index and then the
// highest column: the last cell a row-by-row wavefront would label. When no pixel gets a label
// (everything blocked or on the border) the pixel is (0, 0).
//
// The labels are computed as city-block distances row by row, in time linear in the pixels
// and with memory for a few rows only; no W x H grid is made.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/vec2.h"

namespace atlas {

// The chosen pixel (x, y) of `freeSpace` (8-bit, one channel, 0 = free) as the point
// (x * scale, (H - y) * scale) of the y-up map frame, H being the image height in pixels.
// Throws std::invalid_argument for an image of another type.
Vec2 FarthestFreePoint(const cv::Mat& freeSpace, double scale);

}  // namespace atlas
