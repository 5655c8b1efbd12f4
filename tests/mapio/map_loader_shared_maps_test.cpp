// The map loader on the shared building maps, when ../shared/maps is present: every source map
// YAML gives the free space of its hand-converted NAME.png and the scale of the maps' README, and
// every image read plainly is byte for byte what the image library's grey reading gives.
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/vectorize/map_files.h"
#include "tests/vectorize/shared_maps.h"
#include "mapio/map_loader.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

const fs::path kShared = ATLAS_SHARED_MAPS;

std::vector<fs::path> SharedFiles(const std::string& suffix) {
  std::vector<fs::path> files;
  if (!fs::is_directory(kShared)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kShared)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SharedMapYamls, GiveTheFreeSpaceOfTheHandConvertedMapsAndTheirScale) {
  const std::vector<shared_maps::SharedMapYaml> yamls = shared_maps::SharedMapYamls(kShared);
  if (yamls.empty()) GTEST_SKIP() << "no shared map YAMLs in " << kShared << " (../shared absent)";
  const std::vector<std::pair<std::string, double>> table = shared_maps::ReadmeScales(kShared);
  const std::map<std::string, double> scales(table.begin(), table.end());
  testing_support::ScopedWorkDir dir;
  for (const shared_maps::SharedMapYaml& yaml : yamls) {
    SCOPED_TRACE(yaml.name);
    // The YAML names the image by its source file name, so both go into a folder of their own.
    ASSERT_FALSE(yaml.image.empty());
    const LoadedMap map = LoadMap(shared_maps::StageMapYaml(yaml, dir.Path() / yaml.name).string());
    const cv::Mat converted = cv::imread((kShared / (yaml.name + ".png")).string(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(converted.empty());
    ASSERT_EQ(map.grey.size(), converted.size());
    const cv::Mat loadedFree = map.grey <= 20;
    const cv::Mat convertedFree = converted <= 20;
    EXPECT_EQ(cv::countNonZero(loadedFree != convertedFree), 0);
    ASSERT_EQ(scales.count(yaml.name), 1u);
    EXPECT_EQ(map.metadata.resolution, scales.at(yaml.name));
  }
}

TEST(SharedMapImages, ReadPlainlyAreTheImageLibrarysGreyByteForByte) {
  std::vector<fs::path> images = SharedFiles(".png");
  const std::vector<fs::path> pgms = SharedFiles(".pgm");
  images.insert(images.end(), pgms.begin(), pgms.end());
  images.push_back(fs::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png");
  if (images.size() == 1) std::cout << "no shared maps in " << kShared << "; checking data/atlas.png only\n";
  for (const fs::path& image : images) {
    SCOPED_TRACE(image.string());
    const cv::Mat expected = cv::imread(image.string(), cv::IMREAD_GRAYSCALE);
    const LoadedMap map = LoadMap(image.string());
    ASSERT_EQ(map.grey.size(), expected.size());
    ASSERT_EQ(map.grey.type(), expected.type());
    EXPECT_EQ(cv::countNonZero(map.grey != expected), 0);
  }
}

}  // namespace
}  // namespace atlas
