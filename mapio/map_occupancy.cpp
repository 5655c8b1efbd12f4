#include "mapio/map_occupancy.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace atlas {
namespace {

struct Levels {
  std::uint8_t grey;
  std::uint8_t windowGrey;
};

// The levels of a pixel whose averaged channels add up to `sum` over `count` channels.
Levels LevelsOfSum(int sum, int count, const MapMetadata& m) {
  if (m.mode == MapMode::Raw) {
    const auto shade = static_cast<std::uint8_t>((sum + count / 2) / count);
    return {shade, shade};
  }
  const double shade = static_cast<double>(sum) / count;
  const double p = m.negate ? shade / 255.0 : (255.0 - shade) / 255.0;
  if (p > m.occupiedThresh) return {kOccupiedGrey, kOccupiedGrey};
  if (p < m.freeThresh) return {kFreeGrey, kFreeGrey};
  if (m.mode == MapMode::Trinary) return {kUnknownGrey, kUnknownGrey};
  // Scale: map_server's cell v, stored as the smallest grey whose cell g * 100 / 255 is v again.
  const int v = static_cast<int>(99.0 * (p - m.freeThresh) / (m.occupiedThresh - m.freeThresh));
  return {kUnknownGrey, static_cast<std::uint8_t>((v * 255 + 99) / 100)};
}

// A grey map's levels, by a table of its 256 shades; the decoded pixels become the grey map.
OccupancyImages GreyOccupancy(cv::Mat&& decoded, const std::vector<Levels>& byShade, bool graded) {
  std::uint8_t greyOf[256];
  std::uint8_t windowOf[256];
  for (int shade = 0; shade < 256; ++shade) {
    greyOf[shade] = byShade[static_cast<std::size_t>(shade)].grey;
    windowOf[shade] = byShade[static_cast<std::size_t>(shade)].windowGrey;
  }
  OccupancyImages images;
  images.grey = std::move(decoded);
  images.windowGrey = graded ? cv::Mat(images.grey.rows, images.grey.cols, CV_8UC1) : images.grey;
  for (int r = 0; r < images.grey.rows; ++r) {
    std::uint8_t* pixels = images.grey.ptr<std::uint8_t>(r);
    if (graded) {
      std::uint8_t* window = images.windowGrey.ptr<std::uint8_t>(r);
      for (int c = 0; c < images.grey.cols; ++c) window[c] = windowOf[pixels[c]];
    }
    for (int c = 0; c < images.grey.cols; ++c) pixels[c] = greyOf[pixels[c]];
  }
  return images;
}

// The levels of every pixel of `decoded`, whose channel counts are known when compiled so that
// the sum of a pixel's channels is a few additions.
template <int Channels, int Averaged>
void ShadeRows(const cv::Mat& decoded, const std::vector<Levels>& bySum, bool transparentIsUnknown,
               OccupancyImages& images) {
  for (int r = 0; r < decoded.rows; ++r) {
    const std::uint8_t* in = decoded.ptr<std::uint8_t>(r);
    std::uint8_t* grey = images.grey.ptr<std::uint8_t>(r);
    std::uint8_t* window = images.windowGrey.ptr<std::uint8_t>(r);
    for (int c = 0; c < decoded.cols; ++c, in += Channels) {
      Levels levels{kUnknownGrey, kUnknownGrey};
      if (!transparentIsUnknown || in[Channels - 1] == 255) {
        int sum = 0;
        for (int k = 0; k < Averaged; ++k) sum += in[k];
        levels = bySum[static_cast<std::size_t>(sum)];
      }
      grey[c] = levels.grey;
      window[c] = levels.windowGrey;
    }
  }
}

}  // namespace

OccupancyImages OccupancyFromShades(cv::Mat&& decoded, const MapMetadata& m) {
  const int channels = decoded.channels();
  if (decoded.depth() != CV_8U || channels < 1 || channels > 4) {
    throw std::invalid_argument("occupancy: the image must be 8-bit with 1 to 4 channels");
  }
  const bool hasAlpha = channels == 2 || channels == 4;
  // Trinary averages every channel, alpha included; scale and raw only the colour channels.
  const int averaged = (hasAlpha && m.mode != MapMode::Trinary) ? channels - 1 : channels;
  const bool transparentIsUnknown = hasAlpha && m.mode == MapMode::Scale;

  std::vector<Levels> bySum(static_cast<std::size_t>(255 * averaged + 1));
  for (int sum = 0; sum < static_cast<int>(bySum.size()); ++sum) bySum[sum] = LevelsOfSum(sum, averaged, m);

  const bool graded = m.mode == MapMode::Scale;
  if (channels == 1) return GreyOccupancy(std::move(decoded), bySum, graded);
  OccupancyImages images;
  images.grey.create(decoded.rows, decoded.cols, CV_8UC1);
  images.windowGrey = graded ? cv::Mat(decoded.rows, decoded.cols, CV_8UC1) : images.grey;
  if (channels == 2 && averaged == 1) {
    ShadeRows<2, 1>(decoded, bySum, transparentIsUnknown, images);
  } else if (channels == 2) {
    ShadeRows<2, 2>(decoded, bySum, transparentIsUnknown, images);
  } else if (channels == 3) {
    ShadeRows<3, 3>(decoded, bySum, transparentIsUnknown, images);
  } else if (averaged == 3) {
    ShadeRows<4, 3>(decoded, bySum, transparentIsUnknown, images);
  } else {
    ShadeRows<4, 4>(decoded, bySum, transparentIsUnknown, images);
  }
  return images;
}

}  // namespace atlas
