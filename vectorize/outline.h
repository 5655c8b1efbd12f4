// Outline: the enlargement of a free-space image and the layer of pixels just outside it.
//
// Images hold 0 for free pixels and anything else for blocked ones. The outline is the raw
// material of the walls: the blocked pixels that touch the free area.
#pragma once

#include <opencv2/core.hpp>

#include "vectorize/pixel_set.h"
#include "vectorize/region_search.h"

namespace atlas {

// A new image of twice the width and height in which every 0 pixel of `image` becomes a
// 2 x 2 block of 0 and everything else 255. `image` is not changed.
cv::Mat Enlarge(const cv::Mat& image);

// The non-0 pixels, in raster order, that have a 0 pixel among their side neighbours or,
// with kEight, among their diagonal neighbours. Only neighbours inside the image count, so
// no outline runs beyond the image edge.
PixelSet OuterBoundary(const cv::Mat& image, Connectivity connectivity);

}  // namespace atlas
