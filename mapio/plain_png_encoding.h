// PNG encoding of the two layouts the programs write, 8-bit grey and 8-bit BGR, with libpng
// directly, so that writing a picture does not load the image codecs (some 130 ms and 50 MB).
//
// The bytes are the ones cv::imencode(".png", image) writes: OpenCV's encoder with its default
// speed settings (the SUB filter, zlib level 1, the RLE strategy), colour stored as RGB.
//
//   std::vector<std::uint8_t> png;
//   if (!EncodePlainPng(picture, png)) ...  // another layout: ask the image codecs
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace atlas {

// False, with `png` untouched, for any layout but non-empty CV_8UC1 and CV_8UC3, or when libpng fails.
bool EncodePlainPng(const cv::Mat& image, std::vector<std::uint8_t>& png);

}  // namespace atlas
