// The maps of the golden tests: data/atlas.png and small generated maps of four kinds, each
// small enough for the straightforward algorithms to finish in a few seconds.
//
// Every generated map is drawn from a fixed seed with mt19937's raw output (which the standard
// fixes), so the same name always gives the same image on every platform.
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace atlas {
namespace golden {

struct GoldenMap {
  std::string name;    // folder of its recorded outputs under tests/golden/
  std::string source;  // a file below the source tree, or empty for a generated map
  double scale = 0.05;
  double radius = 0.3;
};

std::vector<GoldenMap> GoldenMaps();

// The generated image of `name` ("rooms", "clutter", "long_walls", "small_obstacles"); 8-bit
// grey, 0 free, 255 blocked.
cv::Mat GeneratedMap(const std::string& name);

}  // namespace golden
}  // namespace atlas
