// Which scale a run uses: a map YAML's resolution wins over the configured scale, which is
// reported as ignored only when it was given and differs.
#include "pipeline/map_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace atlas {
namespace {

MapMetadata Yaml(double resolution) {
  MapMetadata map;
  map.fromYaml = true;
  map.resolution = resolution;
  return map;
}

// The flag needs three things at once: a YAML map, a scale that was given, and a difference from
// the resolution. The rows vary these in turn. The NaN row matters because a test such as |a - b|
// > tolerance is false for NaN and would miss it.
TEST(ChooseScale, AMapYamlsResolutionWinsAndAGivenDifferentScaleIsReported) {
  const struct {
    const char* what;
    double configured;
    bool given;
    MapMetadata map;
    double scale;
    bool ignoresGiven;
  } cases[] = {
      {"plain image: the configured scale", 0.1, true, MapMetadata{}, 0.1, false},
      {"plain image, default scale", 0.1, false, MapMetadata{}, 0.1, false},
      {"map YAML, given scale differs", 0.1, true, Yaml(0.05), 0.05, true},
      {"map YAML, given scale equals the resolution", 0.05, true, Yaml(0.05), 0.05, false},
      {"map YAML, default scale differs but was not given", 0.1, false, Yaml(0.05), 0.05, false},
      {"map YAML, an unusable given scale is ignored too", -1.0, true, Yaml(0.0504), 0.0504, true},
      {"map YAML, not a number given", std::nan(""), true, Yaml(0.03), 0.03, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScaleChoice choice = ChooseScale(c.configured, c.given, c.map);
    // Exact equality is intended: the chosen scale must be one of the two inputs passed through,
    // not a recomputed value.
    EXPECT_EQ(choice.scale, c.scale);
    EXPECT_EQ(choice.ignoresGiven, c.ignoresGiven);
  }
}

TEST(UsesConfiguredScale, OnlyForFilesThatAreNoMapYaml) {
  // The rows fix that the ending counts in either case, that a folder named maps.yaml does not
  // make its PNG a map YAML, and that a bare "yaml" without a dot is no ending.
  const struct {
    const char* file;
    bool uses;
  } cases[] = {{"data/atlas.png", true}, {"floor.pgm", true},           {"maps/floor.yaml", false},
               {"FLOOR.YML", false},     {"maps.yaml/floor.png", true}, {"yaml", true}};
  for (const auto& c : cases) EXPECT_EQ(UsesConfiguredScale(c.file), c.uses) << c.file;
}

}  // namespace
}  // namespace atlas
