// Region search: the connected areas of free (0) pixels of an image, and the largest of them.
//
// Every search consumes what it finds: collected pixels are set to 255, so repeated calls walk
// through the regions in the raster order of their first pixel and the image ends all 255.
#pragma once

#include <opencv2/core.hpp>

#include "vectorize/pixel_set.h"

namespace atlas {

enum class Connectivity { kFour, kEight };

// The largest region by pixel count; of equal ones the first found. Empty (with the image's
// grid) when the image has no 0 pixel.
PixelSet LargestRegion(cv::Mat& image, Connectivity connectivity);

// The region of the first 0 pixel in raster order at or after `*scanFrom` (from (0, 0) when
// null), or an empty set with the image's grid. The scan may resume where the last one found
// its pixel, because every pixel before it is 255 by then; `*scanFrom` is moved there.
PixelSet NextRegion(cv::Mat& image, Connectivity connectivity, PixelPoint* scanFrom = nullptr);

// Collects the 0 pixels connected to (x, y) into `set`, turning each to 255. Uses an explicit
// stack, so the size of a region is not limited by the call stack.
void FloodFill(cv::Mat& image, int x, int y, PixelSet& set, Connectivity connectivity);

}  // namespace atlas
