/*
 * Picks the run's scale from the map's metadata once loaded, or tells from the file name whether
 * the configured one applies.
 */
#include "pipeline/map_scale.h"

#include "mapio/map_loader.h"

namespace atlas {

ScaleChoice ChooseScale(double configured, bool given, const MapMetadata& map) {
  if (!map.fromYaml) return ScaleChoice{configured, false};
  return ScaleChoice{map.resolution, given && configured != map.resolution};
}

bool UsesConfiguredScale(const std::string& mapFile) { return !IsMapYamlPath(mapFile); }

}  // namespace atlas
