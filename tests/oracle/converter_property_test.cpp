// The fast map converter against the straightforward one on thousands of small random maps:
// the same free-space image, the same chains and the same walls in the same order, and
// through MapConverter::Convert the same console output and wall file.
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "pipeline/console_reporter.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tests/oracle/converter_oracle.h"
#include "tests/oracle/random_maps.h"
#include "tests/vectorize/map_files.h"
#include "vectorize/chain_splitting.h"
#include "vectorize/map_converter.h"
#include "vectorize/outline.h"
#include "vectorize/region_search.h"
#include "vectorize/wall_file.h"

namespace atlas {
namespace {

#ifdef ATLAS_FEW_CASES
// The file round trip below takes a twentieth of this count: 20 maps here, 200 with the full 4000.
constexpr unsigned kCases = 400;
#else
constexpr unsigned kCases = 4000;
#endif

// Holds the same three results as oracle::Conversion, so a test can compare the two field by
// field.
struct FastConversion {
  std::vector<WallSegment> walls;
  cv::Mat freeSpace;
  int chainCount = 0;
};

FastConversion ConvertFast(const cv::Mat& grey, int turnWindow, double cornerCosine, double scale) {
  FastConversion result;
  cv::threshold(grey, result.freeSpace, 20.0, 255.0, cv::THRESH_BINARY);
  KeepLargestRegion(result.freeSpace);
  OutlineImage outline = EnlargedOutline(result.freeSpace);
  result.walls = SplitOutline(outline, turnWindow, cornerCosine, scale / 4.0, result.chainCount);
  return result;
}

// Size and type are tested first because OpenCV throws when `!=` gets arrays that do not match.
bool SameImage(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

// Five windows and three cosines have no common factor, so any 15 seeds in a row cover all 15
// pairs: seed 7 takes window 3 and cosine 0.95. The checks follow the stages, so the first failure
// names the earliest one that differs.
TEST(ConverterProperty, FastAndOracleAgreeOnRandomMaps) {
  // Short turn windows and looser corner cosines make corners on maps this small too.
  const int windows[] = {1, 2, 3, 5, 16};
  const double cosines[] = {0.8, 0.95, 0.3};
  std::size_t walls = 0;
  for (unsigned seed = 1; seed <= kCases; ++seed) {
    std::string kind;
    const cv::Mat map = oracle::RandomMap(seed, 40, &kind);
    const int window = windows[seed % 5];
    const double cosine = cosines[seed % 3];
    std::ostringstream marks;
    const oracle::Conversion expected = oracle::ConvertImage(map, window, cosine, 0.1, marks);
    const FastConversion actual = ConvertFast(map, window, cosine, 0.1);
    ASSERT_TRUE(SameImage(actual.freeSpace, expected.freeSpace)) << "seed " << seed << " (" << kind << ")";
    ASSERT_EQ(actual.chainCount, expected.chainCount) << "seed " << seed << " (" << kind << ")";
    ASSERT_EQ(actual.walls, expected.walls) << "seed " << seed << " (" << kind << ")";
    walls += actual.walls.size();
  }
  // Guards against a pass on empty results: 4000 maps must give more than 40000 walls in total.
  EXPECT_GT(walls, 10 * kCases) << "the random maps should give walls";
}

// The converter must get the same 16, 0.8 and 0.05 as the oracle, or the walls differ for no real
// reason. The oracle's marks are the expected start of the error stream.
TEST(ConverterProperty, ConvertWritesWhatTheOracleWouldThroughFiles) {
  testing_support::ScopedWorkDir dir;
  for (unsigned seed = 1; seed <= kCases / 20; ++seed) {
    const cv::Mat map = oracle::RandomMap(seed * 7919u, 60);
    std::ostringstream marks;
    const oracle::Conversion expected = oracle::ConvertImage(map, 16, 0.8, 0.05, marks);
    const std::string expectedFile = WallFileText(expected.walls);

    testing_support::WritePng("map.png", map);
    std::ostringstream out;
    std::ostringstream err;
    ConsoleReporter console(out, err);
    MapConverter converter(16, 0.8, 0.05);
    PipelineReport report;
    const std::vector<WallSegment> walls = TraceWalls(converter, "map.png", console, WorkingDirectoryFiles(), report);
    ASSERT_EQ(walls, expected.walls) << "seed " << seed;
    EXPECT_TRUE(SameImage(converter.freeSpace, expected.freeSpace)) << "seed " << seed;
    EXPECT_EQ(err.str(), marks.str() + "\n\nConvert finish!\n") << "seed " << seed;
    EXPECT_EQ(out.str(), "\nStart Atlas Converter ( Ver. 7th December 2010 )\n\nNow Proccessing: "
                         "Number of Generated Lines = " + std::to_string(expected.walls.size()) + "\n\n");
    EXPECT_EQ(testing_support::ReadFile(kWallFileName), expectedFile) << "seed " << seed;
  }
}

}  // namespace
}  // namespace atlas
