// One golden run: `atlas network` on a map in a fresh directory with an "Images" directory,
// and its outputs as named texts: the console ("stdout.txt", "stderr.txt"), the wall file
// ("atlas.txt"), the network ("network.json") and a digest of each debug image's pixels
// ("images.txt": file name, size, channels and a 64-bit FNV-1a hash of the decoded pixels).
#pragma once

#include <map>
#include <string>

#include "tests/golden/golden_maps.h"

namespace atlas {
namespace golden {

using Outputs = std::map<std::string, std::string>;

// `tool` is the atlas executable, `sourceDir` the source tree (for maps read from it), `workDir`
// an empty directory to run in. Throws std::runtime_error when the map cannot be written.
Outputs RunGolden(const std::string& tool, const std::string& sourceDir, const GoldenMap& map,
                  const std::string& workDir);

std::string ReadFile(const std::string& file);

}  // namespace golden
}  // namespace atlas
