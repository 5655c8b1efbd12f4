/*
 * Runs the pipeline from map image to network inside the test process and checks the network, the
 * report and the printed lines. The fixture tests work in a fresh current directory, mostly on
 * maps they draw there, and go through Run, which leaves its results in the fixture's members.
 * Those members last for the whole test, so a count needed for comparison has to be copied before
 * the next Run. An unreadable map or refused settings must leave a null network, while a fully
 * blocked map succeeds with an empty one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "component/network_pipeline.h"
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
    // Test name and process id together keep tests that run at the same time in separate folders.
    // A leftover folder with the same name is removed first, so a check that "atlas.txt" is absent
    // can't be misled by an old one.
    directory =
        fs::temp_directory_path() / (std::string("atlas_pipeline_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::current_path(directory);
  }
  void TearDown() override {
    // The process must leave the folder before it is deleted, or the next test's SetUp would ask
    // for a current path that no longer exists.
    fs::current_path(previous);
    fs::remove_all(directory);
  }

  // Runs the pipeline with the standard error stream captured into `console`.
  bool Run(const PipelineSettings& settings) {
    ::testing::internal::CaptureStderr();
    // The result is held until the capture has ended, so that `console` is filled whether the
    // build succeeds or fails.
    const bool built = BuildSpatialNetwork(settings, network, networkLock, &report);
    console = ::testing::internal::GetCapturedStderr();
    return built;
  }

  fs::path previous;
  fs::path directory;
  std::unique_ptr<SubareaList> network;
  std::mutex networkLock;
  PipelineReport report;
  std::string console;
};

// 120 x 80 pixels, blocked everywhere but two rooms joined by a door `doorRows` pixels high.
std::string WriteTwoRooms(int doorRows) {
  // In these maps 255 is blocked and 0 is free. cv::Mat takes rows before columns, whereas
  // cv::Rect takes x, y, width, height.
  cv::Mat map(80, 120, CV_8UC1, cv::Scalar(255));
  map(cv::Rect(10, 10, 40, 60)).setTo(0);
  map(cv::Rect(60, 10, 50, 60)).setTo(0);
  // The door fills columns 50 to 59 between the rooms and is centred on row 40: with `doorRows` 6
  // it covers rows 37 to 42, which is 0.6 m at a scale of 0.1.
  map(cv::Rect(50, 40 - doorRows / 2, 10, doorRows)).setTo(0);
  const std::string file = "two_rooms.png";
  EXPECT_TRUE(cv::imwrite(file, map));
  return file;
}

bool LockIsFree(std::mutex& lock) {
  // try_lock returns at once, so a lock left held shows up as a failed check instead of a hanging
  // test.
  if (!lock.try_lock()) return false;
  lock.unlock();
  return true;
}

TEST(FlipToMapFrame, TurnsImageRowsIntoHeightsAboveTheBottomEdge) {
  std::vector<WallSegment> walls{WallSegment(1.0, 2.5, 1.5, 3.5)};
  // 100 rows at 0.1 make a height of 10, so the start moves from 2.5 to 10 - 2.5 = 7.5 and the end
  // from 3.5 to 6.5. The vertical direction therefore changes sign, from 1.0 to -1.0, while x
  // stays as it was.
  FlipToMapFrame(walls, 100, 0.1);
  EXPECT_DOUBLE_EQ(walls[0].start.x, 1.0);
  EXPECT_DOUBLE_EQ(walls[0].start.y, 7.5);
  EXPECT_DOUBLE_EQ(walls[0].direction.x, 0.5);
  EXPECT_DOUBLE_EQ(walls[0].direction.y, -1.0);
  EXPECT_DOUBLE_EQ(walls[0].End().y, 6.5);
}

TEST_F(PipelineTest, PrintsItsLinesInOrderAndBuildsAConsistentNetwork) {
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}));
  ASSERT_NE(network, nullptr);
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
  EXPECT_TRUE(LockIsFree(networkLock));
  EXPECT_TRUE(fs::exists("atlas.txt"));
}

TEST_F(PipelineTest, ADoorNarrowerThanTheRobotCutsOffTheOtherRoom) {
  const std::string map = WriteTwoRooms(6);
  ASSERT_TRUE(Run({map, 0.1, 0.0}));
  // Radius 0 gives the baseline; the count is copied because the next Run reuses `report`.
  const int withoutRobot = report.keptCount;
  ASSERT_TRUE(Run({map, 0.1, 0.5}));
  EXPECT_LT(report.keptCount, withoutRobot);
  EXPECT_GT(report.keptCount, 0);
  ExpectNetworkInvariants(*network, report.generatedCount);
  // The rooms are 4 m and 5 m wide: the kept part lies all in one of them.
  const bool left = network->Subareas()[0].centre.x < 5.0;
  // At 0.1 per pixel the first room spans x from 1 to 5 and the second from 6 to 11, so 5.0
  // separates their centres.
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
  // Starting with a network in place shows that a failed run clears the old one, not merely that
  // it builds none.
  network = std::make_unique<SubareaList>();
  EXPECT_FALSE(Run({"missing.png", 0.1, 0.5}));
  EXPECT_EQ(network, nullptr);
  EXPECT_NE(console.find("missing.png"), std::string::npos) << console;
  EXPECT_EQ(console.find("Spatial network is constructed."), std::string::npos) << console;
  EXPECT_TRUE(LockIsFree(networkLock));
}

TEST_F(PipelineTest, UnusableSettingsAreRefusedBeforeAnythingRuns) {
  const std::string map = WriteTwoRooms(20);
  // NaN makes every ordered comparison false, so a check such as `scale <= 0` alone would let it
  // pass.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const PipelineSettings cases[] = {{map, 0.0, 0.5},
                                    {map, -0.1, 0.5},
                                    {map, nan, 0.5},
                                    {map, 0.1, nan},
                                    {map, std::numeric_limits<double>::infinity(), 0.5}};
  for (const PipelineSettings& settings : cases) {
    EXPECT_FALSE(Run(settings)) << settings.scale << " " << settings.safetyRadius;
    EXPECT_EQ(network, nullptr);
    EXPECT_NE(console.find("Error: "), std::string::npos) << console;
    // The map was written by the test itself, so a missing wall file shows that the refusal came
    // before that output.
    EXPECT_FALSE(fs::exists("atlas.txt"));
  }
}

TEST_F(PipelineTest, AMapWithoutFreeSpaceGivesAnEmptyNetworkAndAWarning) {
  ASSERT_TRUE(cv::imwrite("blocked.png", cv::Mat(30, 40, CV_8UC1, cv::Scalar(255))));
  ASSERT_TRUE(Run({"blocked.png", 0.1, 0.5}));
  // The pointer must be set even though the network holds nothing: null is what the failing runs
  // leave behind.
  ASSERT_NE(network, nullptr);
  EXPECT_TRUE(network->Subareas().empty());
  EXPECT_NE(console.find("Number of generated Subareas = 0\n"), std::string::npos) << console;
  EXPECT_NE(console.find("Warning: "), std::string::npos) << console;
  EXPECT_NE(console.find("Number of optimised Subareas = 0\n"), std::string::npos) << console;
  EXPECT_TRUE(LockIsFree(networkLock));
}

TEST_F(PipelineTest, DefaultMapGivesAConsistentReducedNetwork) {
  // The path is built from the source folder because SetUp has moved the current directory away.
  const fs::path map = fs::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png";
  if (!fs::exists(map)) GTEST_SKIP() << "the default map " << map << " is not there";
  ASSERT_TRUE(Run({map.string(), 0.1, 0.5}));
  ASSERT_NE(network, nullptr);
  EXPECT_GT(report.keptCount, 0);
  ExpectNetworkInvariants(*network, report.generatedCount);
}

}  // namespace
}  // namespace atlas
