// The image layouts whose pixels are their bytes, decoded without an image library, as cv::imdecode
// decodes them: 8-bit PNG (libpng) of grey, colour or colour with alpha, with no chunk a decoder
// may apply to the pixels (transparency, palette, gamma, colour profiles), and binary PGM ("P5") of
// maxval 255 whose header is followed by exactly width x height bytes. Anything else, or any
// irregularity, gives no image, and the caller asks the general decoder instead.
#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace atlas {

// A grey PNG or PGM as one 8-bit channel, for reading as grey or unchanged alike.
std::optional<cv::Mat> DecodePlainGreyImage(const std::uint8_t* data, std::size_t size);
// A colour PNG as blue, green, red and, when it has alpha, alpha: as read unchanged.
std::optional<cv::Mat> DecodePlainColourPng(const std::uint8_t* data, std::size_t size);
// A colour PNG as one 8-bit grey channel: as read as grey, by libpng's conversion with the
// image library's weights.
std::optional<cv::Mat> DecodePlainColourPngAsGrey(const std::uint8_t* data, std::size_t size);

}  // namespace atlas
