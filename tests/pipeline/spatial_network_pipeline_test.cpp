#include "pipeline/spatial_network_pipeline.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <opencv2/imgcodecs.hpp>
#include <set>
#include <sstream>
#include <string>

#include "pipeline/console_reporter.h"
#include "tests/component/network_invariants.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

// A fresh current directory for one test, so that "atlas.txt" and the maps stay in it.
class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory =
        fs::temp_directory_path() / (std::string("atlas_pipeline_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::current_path(directory);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(directory);
  }

  // Runs the pipeline with its console texts in `console` (standard error) and `output`
  // (standard output), leaving the files of the working directory.
  bool Run(const PipelineSettings& settings, const StageFiles& files = WorkingDirectoryFiles()) {
    std::ostringstream out;
    std::ostringstream err;
    ConsoleReporter reporter(out, err);
    PipelineResult result = BuildSpatialNetwork(settings, reporter, files);
    console = err.str();
    output = out.str();
    network = std::move(result.network);
    error = std::move(result.error);
    report = result.report;
    return network.has_value();
  }

  fs::path previous;
  fs::path directory;
  std::optional<SubareaList> network;
  std::optional<PipelineError> error;
  PipelineReport report;
  std::string console;
  std::string output;
};

// 120 x 80 pixels, blocked everywhere but two rooms joined by a door `doorRows` pixels high.
std::string WriteTwoRooms(int doorRows) {
  cv::Mat map(80, 120, CV_8UC1, cv::Scalar(255));
  map(cv::Rect(10, 10, 40, 60)).setTo(0);
  map(cv::Rect(60, 10, 50, 60)).setTo(0);
  map(cv::Rect(50, 40 - doorRows / 2, 10, doorRows)).setTo(0);
  std::string file = "two_rooms.png";
  EXPECT_TRUE(cv::imwrite(file, map));
  return file;
}

TEST_F(PipelineTest, PrintsItsLinesInOrderAndBuildsAConsistentNetwork) {
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}));
  ASSERT_TRUE(network);
  const size_t constructed = console.find("Spatial network is constructed.\n");
  const size_t generated =
      console.find("\nNumber of generated Subareas = " + std::to_string(report.generatedCount) + "\n");
  const size_t optimised = console.find("Number of optimised Subareas = " + std::to_string(report.keptCount) + "\n");
  ASSERT_NE(constructed, std::string::npos) << console;
  ASSERT_NE(generated, std::string::npos) << console;
  ASSERT_NE(optimised, std::string::npos) << console;
  EXPECT_LT(constructed, generated);
  EXPECT_LT(generated, optimised);
  EXPECT_GT(report.keptCount, 1);
  EXPECT_EQ(static_cast<int>(network->Subareas().size()), report.keptCount);
  ExpectNetworkInvariants(*network, report.generatedCount);
  EXPECT_TRUE(fs::exists("atlas.txt"));
  EXPECT_NE(output.find("Number of Generated Lines = " + std::to_string(report.wallCount) + "\n\n"
                        "\nTriangules are merged into convex polygons.\n"),
            std::string::npos)
      << output;
}

TEST_F(PipelineTest, ADoorNarrowerThanTheRobotCutsOffTheOtherRoom) {
  const std::string map = WriteTwoRooms(6);
  ASSERT_TRUE(Run({map, 0.1, 0.0}));
  const int withoutRobot = report.keptCount;
  ASSERT_TRUE(Run({map, 0.1, 0.5}));
  EXPECT_LT(report.keptCount, withoutRobot);
  EXPECT_GT(report.keptCount, 0);
  ExpectNetworkInvariants(*network, report.generatedCount);
  // The rooms are 4 m and 5 m wide: the kept part lies all in one of them.
  const bool left = network->Subareas()[0].centre.x < 5.0;
  for (const Subarea& s : network->Subareas()) EXPECT_EQ(s.centre.x < 5.0, left) << "subarea " << s.Id();
}

TEST_F(PipelineTest, ANegativeRadiusLinksLikeZero) {
  const std::string map = WriteTwoRooms(6);
  ASSERT_TRUE(Run({map, 0.1, 0.0}));
  const int atZero = report.keptCount;
  ASSERT_TRUE(Run({map, 0.1, -2.0}));
  EXPECT_EQ(report.keptCount, atZero);
}

TEST_F(PipelineTest, UnreadableMapNamesTheFileAndLeavesNoNetwork) {
  EXPECT_FALSE(Run({"missing.png", 0.1, 0.5}));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, PipelineError::kUnreadableMap);
  EXPECT_EQ(console, "\nError: cannot read map image \"missing.png\": no such file; no spatial network is built.\n");
  EXPECT_FALSE(fs::exists("atlas.txt"));
}

TEST_F(PipelineTest, AWallFileThatCannotBeWrittenIsReportedAndTheNetworkStillBuilt) {
  fs::create_directory("atlas.txt");
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}));
  EXPECT_EQ(report.wallFileError, std::strerror(EISDIR));
  EXPECT_NE(console.find("Convert finish!\ncannot write wall file \"atlas.txt\": " + report.wallFileError + "\n"),
            std::string::npos)
      << console;
  EXPECT_GT(report.keptCount, 0);
}

TEST_F(PipelineTest, FilesAreLeftOnlyWhereTheyAreNamed) {
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}, StageFiles{}));
  EXPECT_FALSE(fs::exists("atlas.txt"));
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}, StageFiles{"walls/floor.txt", ""}));
  EXPECT_FALSE(report.wallFileError.empty());
  fs::create_directory("walls");
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}, StageFiles{"walls/floor.txt", ""}));
  EXPECT_TRUE(report.wallFileError.empty());
  EXPECT_TRUE(fs::exists("walls/floor.txt"));
}

TEST_F(PipelineTest, UnusableSettingsAreRefusedBeforeAnythingRuns) {
  const std::string map = WriteTwoRooms(20);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const PipelineSettings cases[] = {{map, 0.0, 0.5},
                                    {map, -0.1, 0.5},
                                    {map, nan, 0.5},
                                    {map, 0.1, nan},
                                    {map, std::numeric_limits<double>::infinity(), 0.5}};
  for (const PipelineSettings& settings : cases) {
    EXPECT_FALSE(Run(settings)) << settings.scale << " " << settings.safetyRadius;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, PipelineError::kUnusableSettings);
    EXPECT_EQ(console.rfind("Error: ", 0), 0u) << console;
    EXPECT_EQ(output, "");
    EXPECT_FALSE(fs::exists("atlas.txt"));
  }
}

TEST_F(PipelineTest, AMapWithoutFreeSpaceGivesAnEmptyNetworkAndAWarning) {
  ASSERT_TRUE(cv::imwrite("blocked.png", cv::Mat(30, 40, CV_8UC1, cv::Scalar(255))));
  ASSERT_TRUE(Run({"blocked.png", 0.1, 0.5}));
  EXPECT_TRUE(network->Subareas().empty());
  EXPECT_NE(console.find("Number of generated Subareas = 0\n"), std::string::npos) << console;
  EXPECT_NE(console.find("Warning: "), std::string::npos) << console;
  EXPECT_NE(console.find("Number of optimised Subareas = 0\n"), std::string::npos) << console;
}

// The decomposition's console line and debug images, from the pipeline's observer.
const char* const kStageImageFiles[] = {"Images/0000.png", "Images/0001.png", "Images/0002.png", "Images/Polygons.png"};

// After the converter's lines, once.
TEST_F(PipelineTest, PrintsTheMergeLineLastOnStandardOutput) {
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}));
  const std::string line = "\nTriangules are merged into convex polygons.\n";
  ASSERT_GE(output.size(), line.size()) << output;
  EXPECT_EQ(output.substr(output.size() - line.size()), line) << output;
  EXPECT_EQ(output.find(line), output.size() - line.size()) << output;
}

TEST_F(PipelineTest, SavesTheFourStageImagesWhenImagesExistsAndRewritesThemOnTheNextRun) {
  fs::create_directory("Images");
  const std::string twoRooms = WriteTwoRooms(20);
  ASSERT_TRUE(Run({twoRooms, 0.1, 0.5}));
  for (const char* file : kStageImageFiles) {
    const cv::Mat image = cv::imread(file, cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(image.empty()) << file;
    EXPECT_EQ(image.type(), CV_8UC3) << file;
  }
  // The free space ends at 11 m of 12: a wall at 40 pixels per metre reaches column 440 or so.
  const int firstWidth = cv::imread(kStageImageFiles[0]).cols;
  EXPECT_GT(firstWidth, 400);
  ASSERT_TRUE(cv::imwrite("small_room.png", [] {
    cv::Mat map(40, 40, CV_8UC1, cv::Scalar(255));
    map(cv::Rect(5, 5, 30, 30)).setTo(0);
    return map;
  }()));
  ASSERT_TRUE(Run({"small_room.png", 0.1, 0.5}));
  int files = 0;
  for (const auto& entry : fs::directory_iterator("Images")) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 4);
  for (const char* file : kStageImageFiles) EXPECT_LT(cv::imread(file).cols, firstWidth) << file;
}

TEST_F(PipelineTest, SavesNoImageWithoutAnImagesDirectory) {
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}));
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(".")) entries.insert(entry.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"atlas.txt", "two_rooms.png"}));
}

TEST_F(PipelineTest, AnImagesEntryThatIsNoDirectoryIsLeftAloneAndTheNetworkBuilt) {
  { std::ofstream file("Images"); }
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}));
  EXPECT_GT(report.keptCount, 1);
  EXPECT_TRUE(fs::is_regular_file("Images"));
  EXPECT_EQ(fs::file_size("Images"), 0u);
}

TEST_F(PipelineTest, DefaultMapGivesAConsistentReducedNetwork) {
  const fs::path map = fs::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png";
  if (!fs::exists(map)) GTEST_SKIP() << "the default map " << map << " is not there";
  ASSERT_TRUE(Run({map.string(), 0.1, 0.5}));
  EXPECT_GT(report.keptCount, 0);
  ExpectNetworkInvariants(*network, report.generatedCount);
}

}  // namespace
}  // namespace atlas
