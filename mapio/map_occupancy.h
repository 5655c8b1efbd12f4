// Occupancy of a map_server image: turns the decoded pixels of a map YAML's image into this
// project's grey map and the grey levels the map service sends, by the YAML's mode, negate and
// thresholds (the rules are in map_loader.h).
//
//   const OccupancyImages images = OccupancyFromShades(std::move(decoded), metadata);  // CV_8UC1..4
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

#include "mapio/map_metadata.h"

namespace atlas {

// Grey levels of the loaded maps. The converter takes grey 20 or less as free; the map service
// sends grey g as the cell g * 100 / 255 (0, 100 and 50 for these three) or g / 255.
constexpr std::uint8_t kFreeGrey = 0;
constexpr std::uint8_t kOccupiedGrey = 255;
constexpr std::uint8_t kUnknownGrey = 128;

struct OccupancyImages {
  cv::Mat grey;        // free kFreeGrey, occupied kOccupiedGrey, the rest kUnknownGrey (raw: the shade)
  cv::Mat windowGrey;  // the same buffer as `grey` but in scale mode, where it holds the graded values
};

// `decoded` is 8-bit with 1 (grey), 2 (grey, alpha), 3 (BGR) or 4 (BGRA) channels, as the image
// decoder gives them; anything else throws std::invalid_argument. A grey image's buffer becomes
// `grey`, its pixels rewritten in place (a map-sized buffer fewer): no other header may share it.
OccupancyImages OccupancyFromShades(cv::Mat&& decoded, const MapMetadata& metadata);

}  // namespace atlas
