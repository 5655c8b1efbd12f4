// `atlas areas`, `atlas map-config` and `atlas map-window` against a real AtlasLoaderComp that
// registers in a real omniNames, both started by the test on loopback; the component serves a
// small map image written by the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rtm/RtcDirectory.h"
#include "test_support.h"
#include "mapio/map_loader.h"

namespace atlas {
namespace {

using runtime_test::ChildProcess;

constexpr int kWidth = 120;
constexpr int kHeight = 80;

// Binary mode keeps the bytes as written, for comparing files exactly. A file that cannot be
// opened gives an empty text.
std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two rooms at 0.1 m per pixel joined by a door, in walls whose top band holds grey levels
// that differ from pixel to pixel (all blocked, above 20).
cv::Mat KnownMap() {
  cv::Mat map(kHeight, kWidth, CV_8UC1, cv::Scalar(255));
  // The remainder keeps the greys within 21 to 255. Row 0 starts 21, 28, 35 and wraps from 252 at
  // column 33 to 24 at column 34, so a window shifted by a row or column shows up as wrong values.
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < kWidth; ++c) map.at<std::uint8_t>(r, c) = static_cast<std::uint8_t>(21 + (c * 7 + r * 13) % 235);
  // Rect takes x, y, width, height: the rooms cover columns 10 to 49 and 60 to 109 in rows 10 to
  // 69, and the door fills columns 50 to 59 in rows 30 to 49.
  map(cv::Rect(10, 10, 40, 60)).setTo(0);
  map(cv::Rect(60, 10, 50, 60)).setTo(0);
  map(cv::Rect(50, 30, 10, 20)).setTo(0);
  return map;
}

struct Outcome {
  int status;
  std::string output;
};

// One name server and one component serve the whole suite, so whatever state a test leaves in the
// component is seen by the next. Tests reach it by running the real program through Client, or
// through Run when the name server option must be absent or different.
class ServiceCommandsTest : public ::testing::Test {
 protected:
  // The order matters: the folder holds the image and the component's output, the component needs
  // the name server's address to register, and the image must exist before the component is told
  // to load it.
  static void SetUpTestSuite() {
    dir = std::make_unique<runtime_test::TempDir>();
    names = std::make_unique<runtime_test::NameServer>();
    map = KnownMap();
    ASSERT_TRUE(cv::imwrite(dir->path() + "/map.png", map));
    // The shell takes the first word after the script as $0, here the folder, and the rest as the
    // command. With exec the component replaces the shell, so a signal sent to the child reaches
    // the component itself.
    std::vector<std::string> args = {"-c", "cd \"$0\" && exec \"$@\"", dir->path(), ATLAS_LOADER_COMP};
    for (const std::string& o : runtime_test::componentOptions(names->address())) args.push_back(o);
    args.insert(args.end(), {"-o", "Atlas.AtlasLoader0.conf.default.MapData:" + dir->path() + "/map.png", "-o",
                             "manager.components.preactivation:AtlasLoader0"});
    component = std::make_unique<ChildProcess>("/bin/sh", args, dir->path() + "/component.txt");
    ASSERT_TRUE(component->waitForOutput("Number of optimised Subareas")) << component->output();
    // The component binds its name before activation; wait until the name server lists it.
    while (!Registered() && component->running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // The component is stopped and waited for while its name server still runs; the folder goes
  // last, as the component's output file lies in it.
  static void TearDownTestSuite() {
    component->signal(SIGINT);
    component->wait();
    component.reset();
    names.reset();
    dir.reset();
  }

  // Matches part of the path, so the component is found whatever naming context it is bound under.
  static bool Registered() {
    for (const RTC::DirectoryEntry& e : RTC::listComponents(runtime_test::clientOrb(), names->address()))
      if (e.path.find("AtlasLoader0.rtc") != std::string::npos) return true;
    return false;
  }

  // Runs `atlas ARGS` in the test folder, with standard output and error in one text.
  static Outcome Run(const std::vector<std::string>& args) {
    std::vector<std::string> words = {"-c", "cd \"$0\" && exec \"$@\"", dir->path(), ATLAS_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    ChildProcess atlas("/bin/sh", words, dir->path() + "/atlas.out");
    // Waiting first makes sure the output is complete when it is read.
    const int status = atlas.wait();
    return {status, atlas.output()};
  }

  // A client command with the test's name server.
  static Outcome Client(std::vector<std::string> args) {
    // `args` is a copy, so the option is added without touching the caller's list.
    args.insert(args.end(), {"--name-server", names->address()});
    return Run(args);
  }

  static std::unique_ptr<runtime_test::TempDir> dir;
  static std::unique_ptr<runtime_test::NameServer> names;
  static std::unique_ptr<ChildProcess> component;
  static cv::Mat map;
};

std::unique_ptr<runtime_test::TempDir> ServiceCommandsTest::dir;
std::unique_ptr<runtime_test::NameServer> ServiceCommandsTest::names;
std::unique_ptr<ChildProcess> ServiceCommandsTest::component;
cv::Mat ServiceCommandsTest::map;

TEST_F(ServiceCommandsTest, AreasJsonIsTheTextOfNetworkJson) {
  const Outcome areas = Client({"areas", "--json", "areas.json"});
  ASSERT_EQ(areas.status, 0) << areas.output;
  const Outcome network = Run({"network", "map.png", "--json", "network.json"});
  ASSERT_EQ(network.status, 0) << network.output;
  const std::string local = ReadText(dir->path() + "/network.json");
  EXPECT_EQ(ReadText(dir->path() + "/areas.json"), local);

  const nlohmann::json parsed = nlohmann::json::parse(local);
  // Both subareas of a link list it; `atlas areas` counts it once, as `atlas view` does.
  size_t links = 0;
  for (const nlohmann::json& s : parsed.at("subareas")) links += s.at("links").size();
  links /= 2;
  ASSERT_GT(parsed.at("subareas").size(), 1u);
  const Outcome summary = Client({"areas"});
  ASSERT_EQ(summary.status, 0) << summary.output;
  EXPECT_NE(summary.output.find("subareas: " + std::to_string(parsed.at("subareas").size()) + "\nlinks: " +
                                std::to_string(links) + "\ntm: sec "),
            std::string::npos)
      << summary.output;
}

// Uses Run, so no name server is passed and the reference alone has to lead to the component.
TEST_F(ServiceCommandsTest, AreasThroughTheComponentsIor) {
  std::string ior;
  // The String_var frees the string that object_to_string allocates, once its text has been copied
  // into `ior`.
  for (const RTC::DirectoryEntry& e : RTC::listComponents(runtime_test::clientOrb(), names->address()))
    if (e.path.find("AtlasLoader0.rtc") != std::string::npos)
      ior = CORBA::String_var(runtime_test::clientOrb()->object_to_string(e.object)).in();
  ASSERT_FALSE(ior.empty());
  const Outcome areas = Run({"areas", "--ior", ior, "--json", "-"});
  ASSERT_EQ(areas.status, 0) << areas.output;
  // rfind from position 0 tests for a prefix: with "-" the JSON must be the first thing printed.
  EXPECT_EQ(areas.output.rfind("{\"subareas\": [\n", 0), 0u) << areas.output;
}

TEST_F(ServiceCommandsTest, MapConfigOfTheKnownImage) {
  const Outcome config = Client({"map-config"});
  ASSERT_EQ(config.status, 0) << config.output;
  EXPECT_EQ(config.output,
            "xScale: 0.1\nyScale: 0.1\nwidth: 120\nheight: 80\norigin.position.x: 0\norigin.position.y: 0\n"
            "origin.heading: 0\n");
}

TEST_F(ServiceCommandsTest, MapWindowJsonHoldsTheCellsBottomRowFirst) {
  ASSERT_EQ(Client({"map-config"}).status, 0);
  // Columns -2 to 3 (the first two outside the image), rows 5 to 8.
  const Outcome window = Client({"map-window", "-0.2", "0.5", "6", "4", "--json", "window.json"});
  ASSERT_EQ(window.status, 0) << window.output;
  const nlohmann::json reply = nlohmann::json::parse(ReadText(dir->path() + "/window.json"));
  std::vector<int> expected;
  // Rows run from 8 down to 5 because the bottom row comes first. Cells are the grey scaled to 0
  // to 100 by integer division: row 5, column 0 holds grey 86, so 8600 / 255 gives 33. Columns
  // left of the image give 255.
  for (int row = 8; row >= 5; --row)
    for (int column = -2; column <= 3; ++column)
      expected.push_back(column < 0 ? 255 : map.at<std::uint8_t>(row, column) * 100 / 255);
  EXPECT_EQ(reply.at("cells").get<std::vector<int>>(), expected);
  const nlohmann::json& config = reply.at("mapconfig");
  // Width and height remain those of the whole map, not of the 6 x 4 window, while the origin
  // below is the corner that was asked for.
  EXPECT_EQ(config.at("width"), kWidth);
  EXPECT_EQ(config.at("height"), kHeight);
  EXPECT_EQ(config.at("xScale"), 0.1);
  EXPECT_EQ(config.at("origin").at("position").at("x"), -0.2);
  EXPECT_EQ(config.at("origin").at("position").at("y"), 0.5);
  EXPECT_EQ(config.at("origin").at("heading"), 0.0);
  // The time is in whole milliseconds, so the nanoseconds are a multiple of 1000000.
  EXPECT_EQ(reply.at("tm").at("nsec").get<unsigned>() % 1000000, 0u);
}

TEST_F(ServiceCommandsTest, MapWindowPngShowsTheWindowTopRowFirst) {
  ASSERT_EQ(Client({"map-config"}).status, 0);
  // Float cells scale back to the image's own grey levels; the last column lies past the edge.
  const Outcome window = Client({"map-window", "11.62", "0", "5", "12", "--float", "--png", "window.png"});
  ASSERT_EQ(window.status, 0) << window.output;
  const cv::Mat image = cv::imread(dir->path() + "/window.png", cv::IMREAD_UNCHANGED);
  ASSERT_EQ(image.type(), CV_8UC1);
  ASSERT_EQ(image.size(), cv::Size(5, 12));
  // 128 is the grey expected where the window leaves the image. The corner 11.62 m falls in column
  // 116, so columns 116 to 119 come from the map and the fifth keeps this fill.
  cv::Mat expected(12, 5, CV_8UC1, cv::Scalar(128));
  // The target region already has the right size and type, so copyTo writes into `expected`
  // instead of allocating a new image.
  map(cv::Rect(116, 0, 4, 12)).copyTo(expected(cv::Rect(0, 0, 4, 12)));
  EXPECT_EQ(cv::countNonZero(image != expected), 0);
}

// A window handed to ROS tools loads back, by map_server's rules, as the classes its cells stand
// for (cell / 100 against 0.196 and 0.65; outside the image unknown), at the window's corner.
TEST_F(ServiceCommandsTest, MapWindowAsRosMapLoadsBackAsItsCells) {
  ASSERT_EQ(Client({"map-config"}).status, 0);
  // Columns -2 to 3 (the first two outside the image), image rows 5 to 8.
  const Outcome window = Client({"map-window", "-0.2", "0.5", "6", "4", "--ros-map", "floor.yaml"});
  ASSERT_EQ(window.status, 0) << window.output;
  const LoadedMap ros = LoadMap(dir->path() + "/floor.yaml");
  EXPECT_EQ(ros.metadata.resolution, 0.1);
  EXPECT_NEAR(ros.metadata.originX, -0.2, 1e-12);
  // Window y runs down from the top of the image and ROS y up from the bottom, so the lower edge
  // lies at 8 - 0.5 - 4 rows of 0.1 = 7.1 m. The subtraction rounds, hence the tolerance.
  EXPECT_NEAR(ros.metadata.originY, kHeight * 0.1 - 0.5 - 0.4, 1e-12);
  ASSERT_EQ(ros.grey.size(), cv::Size(6, 4));
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 6; ++column) {
      const int imageColumn = column - 2;
      // The loaded image has its top row first, so row 0 is image row 5, the reverse of the order
      // in the JSON reply.
      const int cell = imageColumn < 0 ? 255 : map.at<std::uint8_t>(5 + row, imageColumn) * 100 / 255;
      // Free loads as 0, occupied as 255 and unknown as 128. The 255 cell is sorted out first, as
      // 2.55 would pass for occupied.
      const int expected = cell == 255 ? 128 : cell / 100.0 < 0.196 ? 0 : cell / 100.0 > 0.65 ? 255 : 128;
      EXPECT_EQ(ros.windowGrey.at<std::uint8_t>(row, column), expected) << row << ", " << column;
    }
  }
}

TEST_F(ServiceCommandsTest, FailuresAndBadInputGiveTheirStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"areas", "--component", "Elsewhere0"}, 1, "no component Elsewhere0"},
      {{"map-window", "0", "0", "65536", "65536"}, 1, "refused the window"},
      {{"map-window", "0", "0", "4294967296", "1"}, 2, "COLUMNS"},
      {{"map-window", "inf", "0", "1", "1"}, 2, "X"},
      {{"map-window", "0", "0", "0", "1", "--png", "empty.png"}, 2, "--png"},
      {{"areas", "--json", "missing-folder/areas.json"}, 3, "missing-folder/areas.json"},
      {{"map-window", "0", "0", "2", "2", "--ros-map", "floor.pgm"}, 2, "must name a map YAML"},
      {{"map-window", "0", "0", "2", "2", "--float", "--ros-map", "floor.yaml"}, 2, "not --float"},
      {{"map-window", "0", "0", "2", "2", "--ros-map", "missing-folder/floor.yaml"}, 3, "missing-folder/floor.pgm"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Client(c.args);
    EXPECT_EQ(outcome.status, c.status) << c.args[0] << " " << c.message << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
  }
  const Outcome silent = Run({"areas", "--name-server", "127.0.0.1:" + std::to_string(runtime_test::freeLoopbackPort())});
  EXPECT_EQ(silent.status, 1) << silent.output;
  EXPECT_NE(silent.output.find("does not answer"), std::string::npos) << silent.output;
  const Outcome badAddress = Run({"areas", "--name-server", "127.0.0.1:80:80"});
  EXPECT_EQ(badAddress.status, 2) << badAddress.output;
  EXPECT_NE(badAddress.output.find("--name-server"), std::string::npos) << badAddress.output;
  // The component still serves after refusing a window.
  EXPECT_EQ(Client({"map-window", "0", "0", "1", "1"}).status, 0);
}

}  // namespace
}  // namespace atlas
