/*
 * Runs the whole pipeline once for each map in the folder's README table and collects the networks
 * it yields. Nothing is cached, so every call builds the chosen maps again.
 */
#include "tests/paths/shared_networks.h"

#include <algorithm>
#include <stdexcept>

#include "pipeline/spatial_network_pipeline.h"
#include "tests/vectorize/shared_maps.h"

namespace atlas::shared_maps {

std::vector<SharedNetwork> SharedNetworks(const std::filesystem::path& folder, double radius,
                                          const std::vector<std::string>& names) {
  std::vector<SharedNetwork> maps;
  if (!std::filesystem::is_directory(folder)) return maps;
  for (const auto& [name, scale] : ReadmeScales(folder)) {
    // An empty `names` skips nothing, and a name the table lacks is passed over without an error.
    if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end()) continue;
    PipelineSettings settings;
    settings.mapFile = (folder / (name + ".png")).string();
    settings.scale = scale;
    settings.safetyRadius = radius;
    settings.maxMapPixels = 100000000;
    PipelineObserver quiet;
    PipelineResult result = BuildSpatialNetwork(settings, quiet, StageFiles());
    // One failed map ends the whole call, so a caller never mistakes a shortened list for a
    // complete one.
    if (!result.network) throw std::runtime_error(settings.mapFile + ": the pipeline gave no network");
    maps.push_back(SharedNetwork{name, scale, settings.mapFile, std::move(*result.network)});
  }
  return maps;
}

}  // namespace atlas::shared_maps
