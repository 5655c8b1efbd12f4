// The spatial networks of the shared building maps (../shared/maps), built as `atlas network`
// builds them from each NAME.png at the scale its README gives, for the tests and benchmarks of
// the searches over them. No test framework here, so that a benchmark links it too.
//
//   for (const SharedNetwork& map : SharedNetworks(folder, 0.3)) Check(map.network);
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "network/subarea_list.h"

namespace atlas::shared_maps {

struct SharedNetwork {
  std::string name;
  double scale = 0.0;  // metres per pixel
  std::filesystem::path image;
  SubareaList network;
};

// Every map of `folder`'s README table, in its order, with the network for `radius`; none when
// the folder is absent. `names`, when not empty, keeps only those maps.
std::vector<SharedNetwork> SharedNetworks(const std::filesystem::path& folder, double radius,
                                          const std::vector<std::string>& names = {});

}  // namespace atlas::shared_maps
