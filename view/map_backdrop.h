// The map image as drawn beneath the network: free space white, blocked space grey, scaled
// down to a pixel budget and packed as a PNG data URI.
//
//   const std::string uri = PngDataUri(BackdropImage(scene.map, 4'000'000));
#pragma once

#include <opencv2/core.hpp>

#include <string>

namespace atlas {

// The grey backdrop of `map` (8-bit, 20 or less free) with at most `maxPixels` pixels: the
// full image when it fits, otherwise an area-averaged copy of the same aspect. `maxPixels`
// must be at least 1.
cv::Mat BackdropImage(const cv::Mat& map, long long maxPixels);

// "data:image/png;base64,..." holding `image` (8-bit grey); throws std::runtime_error when
// the image library cannot encode it.
std::string PngDataUri(const cv::Mat& image);

}  // namespace atlas
