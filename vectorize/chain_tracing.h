// Chain tracing: turns an outline image into chains of side-by-side pixels.
//
// The image holds 0 for outline pixels; tracing consumes them (sets them to 255), so every
// outline pixel ends up in exactly one chain.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

#include "vectorize/pixel_set.h"

namespace atlas {

// Pixels in tracing order; each is a side neighbour of the one before it.
using Chain = std::vector<PixelPoint>;

// Traces from the first 0 pixel in raster order until no 0 pixel is left. A closed outline is
// traced from its top-left pixel; pixels left behind at branches become chains of their own.
std::vector<Chain> TraceChains(cv::Mat& image);

// Follows 0 pixels from (x, y), always to the first free side neighbour in the order left, up,
// right, down, until none is left. Empty when (x, y) is not 0.
Chain TraceChain(cv::Mat& image, int x, int y);

}  // namespace atlas
