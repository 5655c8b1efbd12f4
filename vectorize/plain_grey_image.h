// The two image layouts whose pixels are their bytes, decoded without an image library's
// conversions: 8-bit grey PNG without a tRNS chunk (libpng), and binary PGM ("P5") of maxval
// 255 whose header is followed by exactly width x height bytes. Anything else, or any
// irregularity, gives no image, and the caller asks the general decoder instead.
#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace atlas {

std::optional<cv::Mat> DecodePlainGreyImage(const std::uint8_t* data, std::size_t size);

}  // namespace atlas
