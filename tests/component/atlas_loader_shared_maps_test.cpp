// AtlasLoaderComp with MapData naming a source map YAML of the shared building maps
// (../shared/maps): the network a peer reads (`atlas areas --json`) is the offline network of the
// hand-converted NAME.png at the README's scale, byte for byte, and `atlas areas --world-frame
// --map` writes the map YAML's world frame as `atlas network --world-frame` does. Skipped when the
// maps are absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline/parameter_defaults.h"
#include "tests/component/loader_process.h"
#include "tests/vectorize/shared_maps.h"

namespace atlas::component_test {
namespace {

namespace fs = std::filesystem;
using runtime_test::ChildProcess;
using runtime_test::TempDir;

const fs::path kShared = ATLAS_SHARED_MAPS;

// The text that reads back to `value` exactly.
std::string Exact(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

class AtlasLoaderSharedMap : public AtlasLoaderProcess, public ::testing::WithParamInterface<const char*> {
 protected:
  // Runs `atlas ARGUMENTS...` in `folder`; the exit status, with its console in `console`.
  static int Atlas(const TempDir& folder, const std::vector<std::string>& arguments, std::string& console) {
    std::vector<std::string> words = {"-c", kInFolder, folder.path(), ATLAS_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    ChildProcess atlas("/bin/sh", words, folder.path() + "/atlas.out");
    const int status = atlas.wait();
    console = atlas.output();
    return status;
  }
};

TEST_P(AtlasLoaderSharedMap, ServesTheNetworkOfTheHandConvertedImage) {
  const std::string name = GetParam();
  shared_maps::SharedMapYaml yaml;
  for (const shared_maps::SharedMapYaml& map : shared_maps::SharedMapYamls(kShared)) {
    if (map.name == name) yaml = map;
  }
  if (yaml.name.empty()) GTEST_SKIP() << "no " << name << ".orig.yaml in " << kShared << " (../shared absent)";
  const std::vector<std::pair<std::string, double>> table = shared_maps::ReadmeScales(kShared);
  const std::map<std::string, double> scales(table.begin(), table.end());
  ASSERT_EQ(scales.count(name), 1u);
  const double scale = scales.at(name);
  const std::string staged = shared_maps::StageMapYaml(yaml, fs::path(dir.path()) / "map").string();

  // InputMapScale keeps its default 0.1, which the YAML's resolution replaces.
  ASSERT_NO_FATAL_FAILURE(Start({"-o", "Atlas.AtlasLoader0.conf.default.MapData:" + staged, "-o",
                                 "Atlas.AtlasLoader0.conf.default.RobotSafetyRadius:0.3"}));
  Activate();
  const std::string console = Stderr();
  EXPECT_EQ(CountOf(console, "InputMapScale 0.1 is ignored: the map YAML \"" + staged + "\" gives " +
                                 ParameterText(scale) + " m per pixel.\n"),
            1)
      << console;
  EXPECT_GT(CountAfter(console, "Number of optimised Subareas = "), 0) << console;
  EXPECT_NE(ReadText(dir.path() + "/stdout.txt").find("Now Proccessing: map YAML \"" + staged + "\": "),
            std::string::npos);

  TempDir tools;
  std::string output;
  ASSERT_EQ(Atlas(tools, {"areas", "--name-server", names.address(), "--json", "areas.json"}, output), 0) << output;
  ASSERT_EQ(Atlas(tools,
                  {"network", (kShared / (name + ".png")).string(), "--scale", Exact(scale), "--radius", "0.3",
                   "--json", "network.json"},
                  output),
            0)
      << output;
  const std::string network = ReadText(tools.path() + "/network.json");
  EXPECT_GT(network.size(), 100u);
  EXPECT_TRUE(ReadText(tools.path() + "/areas.json") == network) << "the served network differs";

  ASSERT_EQ(
      Atlas(tools,
            {"areas", "--name-server", names.address(), "--json", "areas_world.json", "--world-frame", "--map", staged},
            output),
      0)
      << output;
  ASSERT_EQ(
      Atlas(tools, {"network", staged, "--radius", "0.3", "--world-frame", "--json", "network_world.json"}, output), 0)
      << output;
  const std::string world = ReadText(tools.path() + "/network_world.json");
  EXPECT_TRUE(ReadText(tools.path() + "/areas_world.json") == world) << "the world frames differ";
  EXPECT_FALSE(world == network) << "the map's origin is not 0, 0";
  ExpectCleanExitOnSigint();
}

// Two small maps whose origins are not 0; depot's free threshold is not map_server's default.
INSTANTIATE_TEST_SUITE_P(Maps, AtlasLoaderSharedMap, ::testing::Values("tum_kitchen", "depot"),
                         [](const ::testing::TestParamInfo<const char*>& instance) { return std::string(instance.param); });

}  // namespace
}  // namespace atlas::component_test
