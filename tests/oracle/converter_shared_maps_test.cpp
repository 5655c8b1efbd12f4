// The fast converter and farthest-free-point search against the oracles on the shared building
// maps, when ../shared/maps is present: the same free space, chains, walls and seed point.
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/oracle/converter_oracle.h"
#include "tests/oracle/network_oracle.h"
#include "vectorize/chain_splitting.h"
#include "vectorize/farthest_free_point.h"
#include "vectorize/outline.h"
#include "vectorize/region_search.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

// NAME.png of every map; the sources (NAME.orig.*) and ground truths are not maps of ours.
std::vector<fs::path> SharedMaps() {
  std::vector<fs::path> maps;
  const fs::path folder = ATLAS_SHARED_MAPS;
  if (!fs::is_directory(folder)) return maps;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".png" && name.find('.') == name.size() - 4) maps.push_back(entry.path());
  }
  std::sort(maps.begin(), maps.end());
  return maps;
}

TEST(SharedMaps, FastConverterAndSeedAgreeWithTheOracles) {
#ifdef ATLAS_FEW_CASES
  GTEST_SKIP() << "the oracles on the shared maps take too long under sanitizers";
#endif
  const std::vector<fs::path> maps = SharedMaps();
  if (maps.empty()) GTEST_SKIP() << "no shared maps in " << ATLAS_SHARED_MAPS;
  for (const fs::path& file : maps) {
    const cv::Mat grey = cv::imread(file.string(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(grey.empty()) << file;
    std::ostringstream marks;
    const oracle::Conversion expected = oracle::ConvertImage(grey, 16, 0.8, 0.05, marks);

    cv::Mat freeSpace;
    cv::threshold(grey, freeSpace, 20.0, 255.0, cv::THRESH_BINARY);
    KeepLargestRegion(freeSpace);
    ASSERT_EQ(cv::countNonZero(freeSpace != expected.freeSpace), 0) << file;
    OutlineImage outline = EnlargedOutline(freeSpace);
    int chainCount = 0;
    const std::vector<WallSegment> walls = SplitOutline(outline, 16, 0.8, 0.05 / 4.0, chainCount);
    EXPECT_EQ(chainCount, expected.chainCount) << file;
    EXPECT_EQ(walls, expected.walls) << file;
    EXPECT_EQ(FarthestFreePoint(freeSpace, 0.05), oracle::FarthestFreePoint(expected.freeSpace, 0.05)) << file;
  }
}

}  // namespace
}  // namespace atlas
