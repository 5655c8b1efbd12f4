// MapLoadOptions: the limits LoadMap (map_loader.h) reads a map file within, as a plain value
// without the image library, so that settings and defaults can name them.
//
//   const LoadedMap map = LoadMap("maps/floor.yaml", MapLoadOptions{std::uint64_t{1} << 24});
#pragma once

#include <cstdint>

namespace atlas {

struct MapLoadOptions {
  std::uint64_t maxPixels = std::uint64_t{1} << 28;  // width x height of the image, at most
  // Size of the image file, at most; the decoder takes no more than 2^31 - 1 bytes in any case.
  std::uint64_t maxFileBytes = (std::uint64_t{1} << 31) - 1;
};

}  // namespace atlas
