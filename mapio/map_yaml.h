// The fields of a ROS map_server map YAML, checked one by one, as MapMetadata.
//
// Fields: `image` (required; relative to the YAML's folder, or absolute; a leading `~` is the
// home folder; URLs are refused), `resolution` (required, finite, above 0), `origin` ([x, y,
// yaw], default [0, 0, 0]), `negate` (0 or 1, default 0), `occupied_thresh` (default 0.65),
// `free_thresh` (default 0.196; both in [0, 1] and free below occupied) and `mode` (`trinary`
// default, `scale`, `raw`). Other fields are ignored.
//
//   const MapMetadata m = ParseMapYaml(text, "maps/floor.yaml", "/home/robot");
//   // m.imageFile == "maps/floor.pgm" for `image: floor.pgm`
#pragma once

#include <stdexcept>
#include <string>

#include "mapio/map_metadata.h"

namespace atlas {

// A map YAML that cannot be used. what() names the field and the reason, e.g.
//   field "resolution": must be a finite number above 0, not "-1"
// or, for text that is no YAML: not valid YAML at line 3, column 7: REASON
class MapYamlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The metadata of the map YAML `text` read from `yamlFile` (whose folder relative image paths
// start from); `home` is what `~` stands for, empty when unknown. Throws MapYamlError.
MapMetadata ParseMapYaml(const std::string& text, const std::string& yamlFile, const std::string& home);

}  // namespace atlas
