// The caller's grey pixels (GreyPixels) copied into an image of their own, for the builds and
// the pictures of atlas/: the converter turns its image into the free-space image, and a picture
// outlives nothing of the caller's.
#pragma once

#include <opencv2/core.hpp>

#include <string>

#include "atlas/atlas.h"

namespace atlas::detail {

// Throws Error naming `name` for pixels that are not there or rows shorter than the width.
cv::Mat GreyImageOf(const GreyPixels& map, const std::string& name);

}  // namespace atlas::detail
