// `atlas view` of a running component: a real AtlasLoaderComp registered in a real omniNames,
// both started by the test on loopback. The component runs with omniORB's default message limit
// of 2 MiB and a map of more cells than that, so that the map is only read whole in pieces; and
// with a robot radius of its own, which the legend takes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <thread>
#include <vector>

#include "rtm/RtcDirectory.h"
#include "test_support.h"
#include "tests/vectorize/map_files.h"
#include "tests/view/view_test_support.h"

namespace atlas {
namespace {

using runtime_test::ChildProcess;

constexpr int kWidth = 1700;
constexpr int kHeight = 1300;  // 2,210,000 cells, above the 2 MiB message limit

using testing_support::ReadFile;

// Rooms along a corridor at 0.1 m per pixel, none alike from top to bottom, so that a piece of
// the map placed upside down or in the wrong rows shows.
cv::Mat LargeMap() {
  // White (255) is blocked and black (0) is free, so the map starts solid and each `setTo(0)`
  // carves out floor. At 1700 by 1300 it takes 2,210,000 bytes, one per cell, against a limit of
  // 2,097,152.
  cv::Mat map(kHeight, kWidth, CV_8UC1, cv::Scalar(255));
  map(cv::Rect(50, 600, 1600, 100)).setTo(0);  // corridor
  for (int room = 0; room < 8; ++room) {
    const int left = 60 + room * 200;
    // The growing height is what makes the rooms differ: room 0 covers rows 450 to 589, room 7
    // covers rows 30 to 589. A ninth room would be 630 high and begin above row 0, which cv::Mat
    // refuses as a region.
    const int height = 150 + room * 60;
    map(cv::Rect(left, 600 - height, 150, height - 10)).setTo(0);  // above the corridor
    // Rows 590 to 599 stay blocked but for these 40 columns, so without the door the room would be
    // cut off from the corridor.
    map(cv::Rect(left + 60, 590, 40, 10)).setTo(0);                // its door
    if (room % 2 == 0) {
      map(cv::Rect(left, 710, 150, 200 + room * 40)).setTo(0);  // below the corridor
      map(cv::Rect(left + 20, 700, 60, 10)).setTo(0);
    }
  }
  return map;
}

struct Outcome {
  int status;
  std::string output;
};

// One name server, one component and one folder serve the whole suite, because starting them is
// slow compared with a run of atlas. The tests therefore share the folder, and each picks its own
// output names there.
class ViewLiveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<runtime_test::TempDir>();
    names = std::make_unique<runtime_test::NameServer>();
    ASSERT_TRUE(cv::imwrite(dir->path() + "/map.png", LargeMap()));
    // The shell takes the folder as `$0` and the program with its options as `"$@"`, so no
    // argument is split again at spaces. `exec` puts the component in the shell's own process, so
    // that the SIGINT sent at the end reaches the component and not a waiting shell.
    std::vector<std::string> args = {"-c", "cd \"$0\" && exec \"$@\"", dir->path(), ATLAS_LOADER_COMP};
    for (const std::string& o : runtime_test::componentOptions(names->address())) args.push_back(o);
    args.insert(args.end(),
                {"-o", "Atlas.AtlasLoader0.conf.default.MapData:" + dir->path() + "/map.png", "-o",
                 "Atlas.AtlasLoader0.conf.default.RobotSafetyRadius:0.4", "-o", "corba.args:-ORBgiopMaxMsgSize 2097152",
                 "-o", "manager.components.preactivation:AtlasLoader0"});
    component = std::make_unique<ChildProcess>("/bin/sh", args, dir->path() + "/component.txt");
    // The component has to have its network before a test asks for it, and it must also be found
    // by name. These are separate events, so the printed line is awaited first and the
    // registration is polled after it; the polling also ends if the component exits.
    ASSERT_TRUE(component->waitForOutput("Number of optimised Subareas")) << component->output();
    while (!Registered() && component->running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  static void TearDownTestSuite() {
    // The component is stopped and waited for while the name server still runs, and the folder
    // goes last because the component's output file and map are in it.
    component->signal(SIGINT);
    component->wait();
    component.reset();
    names.reset();
    dir.reset();
  }

  static bool Registered() { return !Ior().empty(); }

  // Gives an empty string while the component is not registered, which is what `Registered` tests.
  // `String_var` frees the text from `object_to_string` once the returned std::string has copied
  // it.
  static std::string Ior() {
    for (const RTC::DirectoryEntry& e : RTC::listComponents(runtime_test::clientOrb(), names->address()))
      if (e.path.find("AtlasLoader0.rtc") != std::string::npos)
        return CORBA::String_var(runtime_test::clientOrb()->object_to_string(e.object)).in();
    return std::string();
  }

  // Runs `atlas ARGS` in the test folder, with standard output and error in one text.
  static Outcome Run(const std::vector<std::string>& args) {
    // Starting in the test folder lets the tests pass bare names such as live.svg and read them
    // back with `Read`.
    std::vector<std::string> words = {"-c", "cd \"$0\" && exec \"$@\"", dir->path(), ATLAS_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    ChildProcess atlas("/bin/sh", words, dir->path() + "/atlas.out");
    // The exit has to come before the output is read, or the text could be incomplete. Later runs
    // use the same atlas.out.
    const int status = atlas.wait();
    return {status, atlas.output()};
  }

  static std::string Read(const std::string& name) { return ReadFile(dir->path() + "/" + name); }

  static std::unique_ptr<runtime_test::TempDir> dir;
  static std::unique_ptr<runtime_test::NameServer> names;
  static std::unique_ptr<ChildProcess> component;
};

std::unique_ptr<runtime_test::TempDir> ViewLiveTest::dir;
std::unique_ptr<runtime_test::NameServer> ViewLiveTest::names;
std::unique_ptr<ChildProcess> ViewLiveTest::component;

TEST_F(ViewLiveTest, TheWholeMapIsMoreThanOneReplyHolds) {
  // Confirms the premise of the next test: if this single request succeeded, a correct picture
  // would no longer prove that the map is read in pieces.
  const Outcome whole =
      Run({"map-window", "0", "0", std::to_string(kWidth), std::to_string(kHeight), "--name-server", names->address()});
  EXPECT_NE(whole.status, 0) << whole.output;
}

TEST_F(ViewLiveTest, DrawsTheServedNetworkOnTheServedMap) {
  // The route runs along the corridor's middle: 65 m is row 650 whether y is counted from the top
  // or the bottom of the 130 m high map. No radius is given here, so the 0.4 in the legend can
  // come from the component alone.
  const Outcome live = Run({"view", "--name-server", names->address(), "--svg", "live.svg", "--geojson", "live.geojson",
                            "--png", "live.png", "--route", "10,65:160,65"});
  ASSERT_EQ(live.status, 0) << live.output;
  // The reference picture is made from the same file without the component, with the component's
  // radius given by hand.
  const Outcome local = Run({"view", "map.png", "--radius", "0.4", "--svg", "local.svg", "--geojson", "local.geojson"});
  ASSERT_EQ(local.status, 0) << local.output;

  const std::vector<nlohmann::json> served = NetworkFeatures(Read("live.geojson"));
  // Guards the comparison below, which two empty lists would also pass.
  ASSERT_GT(served.size(), 10u);
  EXPECT_EQ(served, NetworkFeatures(Read("local.geojson")));
  // The rooms and doors come from the component's room service, as atlas finds them on the map.
  auto roomFeatures = [](const std::string& geojson) {
    std::vector<nlohmann::json> rooms;
    const nlohmann::json document = nlohmann::json::parse(geojson);
    for (const nlohmann::json& feature : document.at("features")) {
      const std::string kind = feature.at("properties").at("kind");
      if (kind == "room" || kind == "corridor" || kind == "door") rooms.push_back(feature);
    }
    return rooms;
  };
  EXPECT_FALSE(roomFeatures(Read("live.geojson")).empty());
  EXPECT_EQ(roomFeatures(Read("live.geojson")), roomFeatures(Read("local.geojson")));
  EXPECT_NE(Read("live.geojson").find("\"kind\":\"route\""), std::string::npos);

  const std::vector<XmlElement> svg = ParseSvg(Read("live.svg"));
  const cv::Mat backdrop = BackdropOf(svg);
  const cv::Mat own = BackdropOf(ParseSvg(Read("local.svg")));
  ASSERT_EQ(backdrop.size(), cv::Size(kWidth, kHeight));
  ASSERT_EQ(own.size(), backdrop.size());
  // The largest difference of a single pixel must be 0, so one misplaced row is enough to fail.
  // `cv::norm` needs equal sizes, hence the assertions before it.
  EXPECT_EQ(cv::norm(backdrop, own, cv::NORM_INF), 0.0) << "the served map differs from the map file";
  // The legend names the component's map file and its own radius.
  std::string legend;
  for (const XmlElement& e : svg)
    if (e.Attribute("class") == "label") legend += e.text + "\n";
  EXPECT_NE(legend.find("map.png"), std::string::npos) << legend;
  EXPECT_NE(legend.find("robot radius 0.4 m"), std::string::npos) << legend;
  for (const XmlElement& e : svg) EXPECT_NE(e.Attribute("id"), "seed");
  EXPECT_FALSE(cv::imread(dir->path() + "/live.png").empty());
}

TEST_F(ViewLiveTest, ByIorAsByName) {
  const Outcome byName = Run({"view", "--name-server", names->address(), "--geojson", "name.geojson"});
  ASSERT_EQ(byName.status, 0) << byName.output;
  // The radius of 0.3 differs from the component's 0.4 on purpose: the network is the component's
  // own, so the option must not change it.
  const Outcome byIor = Run({"view", "--ior", Ior(), "--geojson", "ior.geojson", "--radius", "0.3"});
  ASSERT_EQ(byIor.status, 0) << byIor.output;
  EXPECT_EQ(NetworkFeatures(Read("ior.geojson")), NetworkFeatures(Read("name.geojson")));
}

TEST_F(ViewLiveTest, FailuresGiveOneLineAndLeaveNoFile) {
  // The port was free a moment ago and the test starts nothing on it, so the name server cannot be
  // reached.
  const std::string nobody = "127.0.0.1:" + std::to_string(runtime_test::freeLoopbackPort());
  // Status 1 stands for a run that failed, such as 2,210,000 cells against a limit of 1,000,000,
  // and status 2 for arguments that do not fit the served map. The point 0.5,0.5 is pixel 5,5,
  // inside the solid border.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {{"view", "--name-server", nobody, "--svg", "failed.svg"}, 1, "atlas view: "},
      {{"view", "--name-server", names->address(), "--component", "Nobody0", "--svg", "failed.svg"}, 1, "Nobody0"},
      {{"view", "--name-server", names->address(), "--svg", "failed.svg", "--max-pixels", "1000000"},
       1,
       "1700 x 1300 cells is over the limit of 1000000 pixels"},
      {{"view", "--name-server", names->address(), "--svg", "failed.svg", "--route", "0.5,0.5:10,65"},
       2,
       "the start 0.5,0.5 lies in no subarea of the network"},
      {{"view", "--name-server", names->address(), "--svg", "failed.svg", "--scale", "0.1"},
       2,
       "--scale: the component's map comes with its own scale"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.arguments);
    SCOPED_TRACE(c.arguments[2]);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
    EXPECT_EQ(outcome.output.rfind("atlas view: ", 0), 0u) << outcome.output;
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    // The cases share one file name, so a file left by one case would fail the later ones too.
    EXPECT_FALSE(std::ifstream(dir->path() + "/failed.svg").good());
  }
}

}  // namespace
}  // namespace atlas
