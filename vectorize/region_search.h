// Region search: keeps the largest four-connected area of free (0) pixels of an image.
//
// Regions are met in the raster order of their first pixel; the largest by pixel count wins,
// and of equal ones the first met. The search works in place on the image, one byte per
// pixel, with a stack of row spans and one seed per region: no list of pixels is built.
#pragma once

#include <opencv2/core.hpp>

namespace atlas {

// Turns an 8-bit image of 0 (free) and 255 (blocked), as the threshold leaves it, into the
// free-space image:
// 0 for the pixels of the largest four-connected free region, 255 for every other pixel.
// An image without a 0 pixel ends all 255. Answers the size of the kept region.
long long KeepLargestRegion(cv::Mat& image);

}  // namespace atlas
