// The shared building maps (../shared/maps), as the tests and the pipeline benchmark read them:
// the source map YAMLs staged beside their images, and the scales the folder's README and each
// NAME.txt give. No test framework here, so that a benchmark links it too.
//
// A source YAML's `image:` field still names the file its project shipped (often "map.pgm"),
// while the folder holds that image as NAME.orig.pgm or NAME.orig.png; and the folder is
// read-only. StageMapYaml therefore links the YAML into a folder of the caller's and its image
// to where the YAML's `image:` leads from there.
//
//   for (const SharedMapYaml& map : SharedMapYamls(folder)) {
//     const std::filesystem::path yaml = StageMapYaml(map, work / map.name);  // LoadMap(yaml.string())
//   }
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace atlas::shared_maps {

struct SharedMapYaml {
  std::string name;             // NAME of NAME.orig.yaml
  std::filesystem::path yaml;   // NAME.orig.yaml in the shared folder
  std::filesystem::path image;  // its image there, NAME.orig.pgm or NAME.orig.png; empty when neither is
};

// Every NAME.orig.yaml of `folder`, by name; none when the folder is absent.
std::vector<SharedMapYaml> SharedMapYamls(const std::filesystem::path& folder);

// Links `map`'s YAML into `folder` (created) and its image where the YAML's `image:` field leads;
// answers the linked YAML. Throws std::runtime_error when the map has no image, the field leads
// outside `folder`, or the YAML cannot be parsed (the reason names the field).
std::filesystem::path StageMapYaml(const SharedMapYaml& map, const std::filesystem::path& folder);

// NAME and metres per pixel of every row of `folder`/README.md's table, in the table's order.
std::vector<std::pair<std::string, double>> ReadmeScales(const std::filesystem::path& folder);

// The `metres_per_pixel:` of `folder`/NAME.txt; 0 when it has none.
double TxtScale(const std::filesystem::path& folder, const std::string& name);

}  // namespace atlas::shared_maps
