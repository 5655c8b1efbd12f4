// `atlas walls` and `atlas network --json` on every source map YAML of the shared building maps
// (../shared/maps) give, byte for byte, the wall file and network JSON of the hand-converted
// NAME.png at the scale the maps' README and NAME.txt give: the YAML's own image rule and
// resolution stand in for the hand conversion and the typed --scale. Skipped when the maps are
// absent; under the sanitizers only the small maps (both sides under 500 pixels) run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/vectorize/shared_maps.h"
#include "mapio/map_loader.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;
using shared_maps::SharedMapYaml;

const fs::path kShared = ATLAS_SHARED_MAPS;

#ifdef ATLAS_SANITIZED
constexpr bool kSmallMapsOnly = true;
#else
constexpr bool kSmallMapsOnly = false;
#endif

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text that reads back to `value` exactly.
std::string Exact(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

// A map YAML to run beside the hand-converted image of the same map, at the scale the folder's
// README gives it.
struct MapPair {
  SharedMapYaml yaml;
  fs::path converted;
  double scale = 0.0;
};

class SharedMapYamlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    work = fs::temp_directory_path() /
           (std::string("atlas_shared_yamls_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
  }
  void TearDown() override { fs::remove_all(work); }

  // Every shared map YAML with its converted image and scale; the small ones only under the
  // sanitizers.
  std::vector<MapPair> Maps() const {
    const std::vector<std::pair<std::string, double>> table = shared_maps::ReadmeScales(kShared);
    const std::map<std::string, double> scales(table.begin(), table.end());
    std::vector<MapPair> maps;
    for (const SharedMapYaml& yaml : shared_maps::SharedMapYamls(kShared)) {
      MapPair pair{yaml, kShared / (yaml.name + ".png"), 0.0};
      EXPECT_FALSE(yaml.image.empty()) << yaml.name;
      EXPECT_TRUE(fs::exists(pair.converted)) << pair.converted;
      EXPECT_EQ(scales.count(yaml.name), 1u) << yaml.name << " has no row in the README";
      if (yaml.image.empty() || !fs::exists(pair.converted) || scales.count(yaml.name) == 0) continue;
      pair.scale = scales.at(yaml.name);
      EXPECT_EQ(shared_maps::TxtScale(kShared, yaml.name), pair.scale) << yaml.name << ".txt";
      if (kSmallMapsOnly) {
        const cv::Mat image = LoadMap(pair.converted.string()).grey;
        if (image.cols >= 500 || image.rows >= 500) continue;
      }
      maps.push_back(pair);
    }
    return maps;
  }

  // Runs `atlas ARGUMENTS` in `folder` (created), with its console in files there; the exit status.
  static int Atlas(const fs::path& folder, const std::string& arguments) {
    fs::create_directories(folder);
    const std::string command =
        "cd '" + folder.string() + "' && '" ATLAS_PROGRAM "' " + arguments + " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // The map YAML linked beside its image in a folder of its own under the test's folder.
  fs::path Staged(const MapPair& map) const {
    return shared_maps::StageMapYaml(map.yaml, work / map.yaml.name / "map");
  }

  fs::path work;
};

TEST_F(SharedMapYamlsTest, AtlasWallsGivesTheWallFileOfTheConvertedImage) {
  if (!fs::is_directory(kShared)) GTEST_SKIP() << "no shared maps at " << kShared << " (../shared absent)";
  const std::vector<MapPair> maps = Maps();
  ASSERT_FALSE(maps.empty());
  for (const MapPair& map : maps) {
    SCOPED_TRACE(map.yaml.name);
    const fs::path yaml = Staged(map);
    const fs::path fromYaml = work / map.yaml.name / "yaml";
    const fs::path fromImage = work / map.yaml.name / "image";
    ASSERT_EQ(Atlas(fromYaml, "walls '" + yaml.string() + "'"), 0) << ReadFile(fromYaml / "stderr.txt");
    ASSERT_EQ(Atlas(fromImage, "walls '" + map.converted.string() + "' --scale " + Exact(map.scale)), 0);
    const std::string walls = ReadFile(fromImage / "atlas.txt");
    EXPECT_GT(walls.size(), 100u);
    EXPECT_TRUE(ReadFile(fromYaml / "atlas.txt") == walls) << "the wall files differ";
    EXPECT_EQ(ReadFile(fromYaml / "stderr.txt").find("is ignored"), std::string::npos);
  }
}

TEST_F(SharedMapYamlsTest, AtlasNetworkGivesTheNetworkJsonOfTheConvertedImage) {
  if (!fs::is_directory(kShared)) GTEST_SKIP() << "no shared maps at " << kShared << " (../shared absent)";
  const std::vector<MapPair> maps = Maps();
  ASSERT_FALSE(maps.empty());
  for (const MapPair& map : maps) {
    SCOPED_TRACE(map.yaml.name);
    const fs::path yaml = Staged(map);
    const fs::path fromYaml = work / map.yaml.name / "yaml";
    const fs::path fromImage = work / map.yaml.name / "image";
    ASSERT_EQ(Atlas(fromYaml, "network '" + yaml.string() + "' --radius 0.3 --json network.json"), 0)
        << ReadFile(fromYaml / "stderr.txt");
    ASSERT_EQ(Atlas(fromImage, "network '" + map.converted.string() + "' --scale " + Exact(map.scale) +
                                   " --radius 0.3 --json network.json"),
              0);
    const std::string network = ReadFile(fromImage / "network.json");
    EXPECT_GT(network.size(), 100u);
    EXPECT_TRUE(ReadFile(fromYaml / "network.json") == network) << "the network JSON differs";
    EXPECT_TRUE(ReadFile(fromYaml / "atlas.txt") == ReadFile(fromImage / "atlas.txt")) << "the wall files differ";
    EXPECT_NE(ReadFile(fromYaml / "stdout.txt").find("Now Proccessing: map YAML \"" + yaml.string() + "\": "),
              std::string::npos)
        << ReadFile(fromYaml / "stdout.txt");
  }
}

}  // namespace
}  // namespace atlas
