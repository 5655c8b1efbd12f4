// Image decoding and PNG encoding without loading OpenCV's image codecs at start-up.
//
//   const cv::Mat grey = DecodeImage(bytes.data(), bytes.size(), cv::IMREAD_GRAYSCALE);
//   std::vector<std::uint8_t> png;
//   if (!EncodePng(picture, png)) ...
//
// Debian's libopencv_imgcodecs pulls in about 140 libraries (GDAL and PDF readers among them):
// loading it costs a process some 70 ms and 50 MB before main, more than the whole pipeline of most
// building maps. So no program links it. The images maps almost always are, 8-bit grey PNG without
// transparency and binary 8-bit PGM, are decoded here directly, and so is 8-bit colour PNG: their
// pixels are their bytes, so any decoder gives the same image, and colour read as grey goes through
// libpng's own conversion with the weights the image codecs give it. Everything else (16-bit,
// palette, transparency chunks, BMP, JPEG, TIFF, WebP, and any file the direct decoders find
// irregular, so that a damaged file fails exactly as it always did) goes to cv::imdecode from the
// image codecs loaded on first use. The pictures the programs write, 8-bit grey and BGR, are
// encoded here too, byte for byte as cv::imencode encodes them (plain_png_encoding.h); any other
// layout goes to cv::imencode.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>  // the IMREAD_ flags only: nothing of it is linked

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace atlas {

// The image codecs cannot be loaded; what() names the library and says why.
class ImageCodecsUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What cv::imdecode gives for these bytes and flags (cv::IMREAD_GRAYSCALE or
// cv::IMREAD_UNCHANGED): the image, or an empty one when the bytes are no readable image. Like
// cv::imdecode it may throw cv::Exception or std::bad_alloc; ImageCodecsUnavailable when the
// bytes need the image codecs and they cannot be loaded.
cv::Mat DecodeImage(const std::uint8_t* data, std::size_t size, int flags);

// `image` encoded as PNG into `png`, as cv::imencode(".png", ...) does; false when it cannot be
// encoded. Throws ImageCodecsUnavailable when the image codecs cannot be loaded.
bool EncodePng(const cv::Mat& image, std::vector<std::uint8_t>& png);

}  // namespace atlas
