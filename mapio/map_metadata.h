// MapMetadata: what a map file says about its image beyond the pixels, as a plain value.
//
// A ROS map_server map YAML fills every field; for a plain image file `fromYaml` is false,
// `resolution` is 0 (the scale then comes from elsewhere, such as `InputMapScale`) and the
// other fields keep their defaults without saying anything about the image.
#pragma once

#include <string>

namespace atlas {

// How the shades of a map YAML's image become occupancy (see map_loader.h).
enum class MapMode { Trinary, Scale, Raw };

// "trinary", "scale" or "raw", as written in a map YAML.
const char* MapModeName(MapMode mode);

struct MapMetadata {
  bool fromYaml = false;
  double resolution = 0.0;  // metres per pixel; 0 when the file gives none
  double originX = 0.0;     // pose of the image's lower-left pixel in the map frame: metres, metres, radians
  double originY = 0.0;
  double originYaw = 0.0;
  MapMode mode = MapMode::Trinary;
  bool negate = false;
  double freeThresh = 0.196;
  double occupiedThresh = 0.65;
  std::string imageFile;  // the image that was read: the given path, or the YAML's `image` resolved
};

}  // namespace atlas
