// The map loader on the shared building maps, when ../shared/maps is present: every source map
// YAML gives the free space of its hand-converted NAME.png and the scale of the maps' README, and
// every image read plainly is byte for byte what the image library's grey reading gives.
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/vectorize/map_files.h"
#include "vectorize/map_loader.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

const fs::path kShared = ATLAS_SHARED_MAPS;

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  const auto last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Metres per pixel by map name, from the README's table (first and third column).
std::map<std::string, double> ReadmeScales() {
  std::map<std::string, double> scales;
  std::ifstream in(kShared / "README.md");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    std::string cell;
    while (std::getline(row, cell, '|')) cells.push_back(Trimmed(cell));
    char* end = nullptr;
    const double scale = cells.size() >= 3 ? std::strtod(cells[2].c_str(), &end) : 0.0;
    if (end != nullptr && end != cells[2].c_str() && *end == '\0') scales[cells[0]] = scale;
  }
  return scales;
}

// The `image:` line of a map YAML: the file name the YAML expects beside it.
std::string ImageName(const fs::path& yaml) {
  std::ifstream in(yaml);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("image:", 0) == 0) return Trimmed(line.substr(6));
  }
  return std::string();
}

// The source image of NAME.orig.yaml: NAME.orig.pgm or NAME.orig.png.
fs::path SourceImage(const fs::path& yaml) {
  const std::string stem = yaml.stem().string();  // NAME.orig
  for (const char* extension : {".pgm", ".png"}) {
    fs::path image = yaml.parent_path() / (stem + extension);
    if (fs::exists(image)) return image;
  }
  return fs::path();
}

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
  const std::vector<fs::path> yamls = SharedFiles(".orig.yaml");
  if (yamls.empty()) GTEST_SKIP() << "no shared map YAMLs in " << kShared << " (../shared absent)";
  const std::map<std::string, double> scales = ReadmeScales();
  testing_support::ScopedWorkDir dir;
  for (const fs::path& yaml : yamls) {
    const std::string name = yaml.filename().string().substr(0, yaml.filename().string().find('.'));
    SCOPED_TRACE(name);
    // The YAML names the image by its source file name, so both go into a folder of their own.
    const fs::path folder = dir.Path() / name;
    fs::create_directory(folder);
    fs::create_symlink(yaml, folder / yaml.filename());
    ASSERT_FALSE(SourceImage(yaml).empty());
    fs::create_symlink(SourceImage(yaml), folder / ImageName(yaml));

    const LoadedMap map = LoadMap((folder / yaml.filename()).string());
    const cv::Mat converted = cv::imread((kShared / (name + ".png")).string(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(converted.empty());
    ASSERT_EQ(map.grey.size(), converted.size());
    const cv::Mat loadedFree = map.grey <= 20;
    const cv::Mat convertedFree = converted <= 20;
    EXPECT_EQ(cv::countNonZero(loadedFree != convertedFree), 0);
    ASSERT_EQ(scales.count(name), 1u);
    EXPECT_EQ(map.metadata.resolution, scales.at(name));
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
