// `atlas rooms MAP`, run as a user runs it: the real program on real image files in a directory
// of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <set>
#include <string>

#include "tests/tools/atlas_run.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

using Outcome = AtlasOutcome;

class RoomsCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { directory = FreshTestFolder("atlas_rooms_"); }
  void TearDown() override { fs::remove_all(directory); }

  Outcome Atlas(const std::string& arguments) { return RunAtlasIn(directory, ATLAS_PROGRAM, arguments); }

  // Three rooms of 5 x 5 m in a row at 0.05 m per pixel, doors of 0.9 m between them.
  std::string WriteThreeRooms() {
    cv::Mat map(140, 340, CV_8UC1, cv::Scalar(255));
    for (int k = 0; k < 3; ++k) map(cv::Rect(10 + 104 * k, 10, 100, 100)).setTo(0);
    for (int k = 0; k < 2; ++k) map(cv::Rect(108 + 104 * k, 51, 8, 18)).setTo(0);
    const fs::path file = directory / "rooms.png";
    EXPECT_TRUE(cv::imwrite(file.string(), map));
    return file.string();
  }

  // The files the test's directory holds, by name.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path directory;
};

TEST_F(RoomsCommandTest, LabelsAndJsonDescribeTheSameRoomsAndDoors) {
  const std::string map = WriteThreeRooms();
  const Outcome run = Atlas("rooms '" + map + "' --scale 0.05 --radius 0.3 --labels labels.png --json rooms.json");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "rooms: 3 (0 corridors)\ndoors: 2\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Files(), (std::set<std::string>{"labels.png", "rooms.json", "rooms.png"})) << "no wall file, no images";

  const cv::Mat labels = cv::imread((directory / "labels.png").string(), cv::IMREAD_UNCHANGED);
  ASSERT_EQ(labels.type(), CV_16U);
  ASSERT_EQ(labels.size(), cv::Size(340, 140));
  EXPECT_EQ(labels.at<std::uint16_t>(60, 60), 1);
  EXPECT_EQ(labels.at<std::uint16_t>(60, 164), 2);
  EXPECT_EQ(labels.at<std::uint16_t>(60, 268), 3);
  EXPECT_EQ(labels.at<std::uint16_t>(5, 5), 0);

  const nlohmann::json rooms = nlohmann::json::parse(ReadWholeFile(directory / "rooms.json"));
  ASSERT_EQ(rooms["rooms"].size(), 3U);
  ASSERT_EQ(rooms["doors"].size(), 2U);
  EXPECT_EQ(rooms["rooms"][1]["kind"], "room");
  EXPECT_EQ(rooms["rooms"][1]["doors"], nlohmann::json::array({1, 2}));
  EXPECT_NEAR(rooms["rooms"][0]["area"].get<double>(), 25.0, 1.0);
  EXPECT_EQ(rooms["doors"][0]["rooms"], nlohmann::json::array({1, 2}));
  EXPECT_NEAR(rooms["doors"][0]["width"].get<double>(), 0.9, 0.2);
  EXPECT_FALSE(rooms["doors"][0]["linkBorders"].empty()) << "a robot of 0.6 m passes a door of 0.9 m";
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(rooms["rooms"][r]["subareas"].empty()) << r;

  // The same map gives the same text; on standard output, nothing else.
  const Outcome again = Atlas("rooms '" + map + "' --scale 0.05 --radius 0.3 --json -");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, ReadWholeFile(directory / "rooms.json"));
}

// The first line of standard error names the input; the argument parser may add a hint after it.
TEST_F(RoomsCommandTest, BadInputIsNamedOnTheFirstLineAndLeavesNoFile) {
  const std::string map = WriteThreeRooms();
  struct Case {
    const char* arguments;
    int status;
    const char* named;  // a word the one line must hold
  };
  const Case cases[] = {
      {"rooms missing.png --labels labels.png", 2, "missing.png"},
      {"rooms MAPFILE --scale -1 --json rooms.json", 2, "--scale"},
      {"rooms MAPFILE --labels no/such/folder/labels.png --json rooms.json", 3, "no/such/folder/labels.png"},
      {"rooms --name-server 127.0.0.1:80:80", 2, "--name-server"},
  };
  for (const Case& c : cases) {
    std::string arguments = c.arguments;
    const std::size_t at = arguments.find("MAPFILE");
    if (at != std::string::npos) arguments.replace(at, 7, "'" + map + "'");
    const Outcome run = Atlas(arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
    EXPECT_NE(run.err.substr(0, run.err.find('\n')).find(c.named), std::string::npos) << c.arguments << "\n" << run.err;
    EXPECT_EQ(Files().count("labels.png"), 0U) << c.arguments;
  }
}

}  // namespace
}  // namespace atlas
