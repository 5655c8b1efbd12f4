/*
 * Reduces a map to two greys, shrinks it to a pixel budget where needed, and separately wraps an
 * image as a PNG data URI, so the picture can also be used without being encoded.
 */
#include "view/map_backdrop.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "mapio/image_codecs.h"
#include "view/markup_text.h"

namespace atlas {

namespace {

constexpr unsigned char kFreeGrey = 255;
constexpr unsigned char kBlockedGrey = 112;

}  // namespace

cv::Mat BackdropImage(const cv::Mat& map, long long maxPixels) {
  if (maxPixels < 1) throw std::invalid_argument("the map backdrop needs a pixel budget of at least 1");
  cv::Mat backdrop(map.size(), CV_8UC1, cv::Scalar(kBlockedGrey));
  backdrop.setTo(kFreeGrey, map <= 20);
  const double pixels = static_cast<double>(map.rows) * map.cols;
  if (pixels <= static_cast<double>(maxPixels)) return backdrop;
  const double factor = std::sqrt(static_cast<double>(maxPixels) / pixels);
  int columns = std::max(1, static_cast<int>(map.cols * factor));
  int rows = std::max(1, static_cast<int>(map.rows * factor));
  // Rounding down keeps the product within the budget unless a side was raised to 1: a 1000 by 1
  // map with a budget of 10 arrives here as 100 by 1, and the loop trims it to 10 by 1.
  while (static_cast<long long>(columns) * rows > maxPixels) {
    if (columns >= rows) --columns; else --rows;
  }
  cv::Mat small;
  cv::resize(backdrop, small, cv::Size(columns, rows), 0.0, 0.0, cv::INTER_AREA);
  return small;
}

std::string PngDataUri(const cv::Mat& image) {
  std::vector<unsigned char> png;
  if (!EncodePng(image, png)) throw std::runtime_error("the map backdrop could not be encoded as PNG");
  return "data:image/png;base64," + detail::Base64(png);
}

}  // namespace atlas
