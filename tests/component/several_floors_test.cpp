// Several AtlasLoaders on one name server: two in one process (the second precreated by the
// manager), and one in each of two processes. Each serves the network of its own map, scale
// and radius, as `atlas network` builds it offline, and leaves its own wall file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/component/loader_process.h"

namespace atlas::component_test {
namespace {

namespace fs = std::filesystem;
using runtime_test::ChildProcess;
using runtime_test::TempDir;

struct Floor {
  std::string instance;
  std::string map;
  double scale;
  double radius;
  std::string wallFile;
  std::string imageFolder;
};

std::vector<std::string> FloorOptions(const Floor& floor) {
  const std::string prefix = "Atlas." + floor.instance + ".conf.default.";
  return {"-o", prefix + "MapData:" + floor.map,
          "-o", prefix + "InputMapScale:" + std::to_string(floor.scale),
          "-o", prefix + "RobotSafetyRadius:" + std::to_string(floor.radius),
          "-o", prefix + "WallFile:" + floor.wallFile,
          "-o", prefix + "ImageFolder:" + floor.imageFolder};
}

class SeveralFloors : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rooms of different sizes at different scales and radii: networks that differ.
    floors = {{"AtlasLoader0", WriteRooms(dir, "floor1.png", 400, 300), 0.05, 0.5, "atlas.txt", "Images"},
              {"floor2", WriteRooms(dir, "floor2.png", 330, 260), 0.04, 0.3, "floor2.txt", "Images2"}};
    for (const Floor& floor : floors) fs::create_directory(dir.path() + "/" + floor.imageFolder);
  }

  void TearDown() override {
    for (std::unique_ptr<ChildProcess>& process : processes) {
      if (!process->running()) continue;
      process->signal(SIGINT);
      EXPECT_EQ(process->wait(), 0);
    }
  }

  // AtlasLoaderComp in the test's folder, its standard error in `stderr_name` there.
  void StartProcess(const std::vector<std::string>& options, const std::string& stderr_name) {
    std::vector<std::string> args = {"-c", std::string(kInFolder) + " 2>" + stderr_name, dir.path(), ATLAS_LOADER_COMP};
    for (const std::string& o : runtime_test::componentOptions(names.address())) args.push_back(o);
    args.insert(args.end(), options.begin(), options.end());
    processes.push_back(std::make_unique<ChildProcess>("/bin/sh", args, dir.path() + "/" + stderr_name + ".out"));
  }

  // Waits until the floor's component is bound and active; a minute is far more than the
  // activation takes, and keeps a component that never activates from hanging the test.
  RTC::RTObject_ptr WaitActive(const Floor& floor) {
    RTC::RTObject_var rtc;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (processes.back()->running() && std::chrono::steady_clock::now() < giveUp) {
      rtc = FindComponent(orb, names.address(), floor.instance);
      if (!CORBA::is_nil(rtc)) {
        RTC::ExecutionContextList_var owned = rtc->get_owned_contexts();
        if (owned->length() == 1 && owned[0]->get_component_state(rtc) == RTC::ACTIVE_STATE) return rtc._retn();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << floor.instance << " never became active";
    return RTC::RTObject::_nil();
  }

  // The floor's network against `atlas network` on its map, and its wall file against the tool's.
  void ExpectFloorServed(const Floor& floor, RTC::RTObject_ptr rtc) {
    SCOPED_TRACE(floor.instance);
    Pax::AreaInfoService_var areas = AreaServiceOf(orb, rtc, floor.instance);
    ASSERT_FALSE(CORBA::is_nil(areas));
    Pax::TimedAreaInfo_var reply = areas->getAreaInfo();
    EXPECT_GT(reply->data.length(), 0u);
    TempDir toolDir;
    ASSERT_NO_FATAL_FAILURE(RunAtlasNetwork(toolDir, floor.map, floor.scale, floor.radius));
    ExpectMatchesJson(reply.in(), nlohmann::json::parse(ReadText(toolDir.path() + "/network.json")));
    EXPECT_EQ(ReadText(dir.path() + "/" + floor.wallFile), ReadText(toolDir.path() + "/atlas.txt"));
    EXPECT_TRUE(fs::exists(dir.path() + "/" + floor.imageFolder + "/Polygons.png"));

    ChildProcess summary("/bin/sh",
                         {"-c", kInFolder, toolDir.path(), ATLAS_PROGRAM, "areas", "--name-server", names.address(),
                          "--component", floor.instance},
                         toolDir.path() + "/areas.out");
    ASSERT_EQ(summary.wait(), 0) << summary.output();
    EXPECT_EQ(CountAfter(summary.output(), "subareas: "), static_cast<int>(reply->data.length())) << summary.output();
  }

  // `atlas component list` names every floor as active.
  void ExpectListed() {
    TempDir toolDir;
    ChildProcess list(
        "/bin/sh",
        {"-c", kInFolder, toolDir.path(), ATLAS_PROGRAM, "component", "--name-server", names.address(), "list"},
        toolDir.path() + "/list.out");
    ASSERT_EQ(list.wait(), 0) << list.output();
    for (const Floor& floor : floors)
      EXPECT_NE(list.output().find("/" + floor.instance + ".rtc  Active"), std::string::npos) << list.output();
  }

  TempDir dir;
  runtime_test::NameServer names;
  CORBA::ORB_ptr orb = runtime_test::clientOrb();
  std::vector<Floor> floors;
  std::vector<std::unique_ptr<ChildProcess>> processes;
};

TEST_F(SeveralFloors, OneProcessServesAPrecreatedSecondFloorBesideTheFirst) {
  std::vector<std::string> options = {"-o", "manager.components.precreate:AtlasLoader?instance_name=floor2", "-o",
                                      "manager.components.preactivation:AtlasLoader0,floor2"};
  for (const Floor& floor : floors) {
    const std::vector<std::string> own = FloorOptions(floor);
    options.insert(options.end(), own.begin(), own.end());
  }
  StartProcess(options, "stderr.txt");
  for (const Floor& floor : floors) {
    RTC::RTObject_var rtc = WaitActive(floor);
    ASSERT_FALSE(CORBA::is_nil(rtc)) << ReadText(dir.path() + "/stderr.txt");
    ExpectFloorServed(floor, rtc);
  }
  EXPECT_NE(ReadText(dir.path() + "/atlas.txt"), ReadText(dir.path() + "/floor2.txt"));
  ExpectListed();

  processes.back()->signal(SIGINT);
  EXPECT_EQ(processes.back()->wait(), 0) << ReadText(dir.path() + "/stderr.txt");
  for (const Floor& floor : floors)
    EXPECT_TRUE(CORBA::is_nil(FindComponent(orb, names.address(), floor.instance))) << floor.instance;
}

TEST_F(SeveralFloors, TwoProcessesOnOneNameServerTakeTheirOwnNames) {
  // The second process numbers its AtlasLoader past the name the first one holds.
  floors[1].instance = "AtlasLoader1";
  std::vector<std::string> first_options = {"-o", "manager.components.preactivation:AtlasLoader0"};
  const std::vector<std::string> first_own = FloorOptions(floors[0]);
  first_options.insert(first_options.end(), first_own.begin(), first_own.end());
  StartProcess(first_options, "first.txt");
  RTC::RTObject_var first = WaitActive(floors[0]);
  ASSERT_FALSE(CORBA::is_nil(first)) << ReadText(dir.path() + "/first.txt");
  std::vector<std::string> second = {"-o", "manager.components.naming_policy:ns_unique", "-o",
                                     "manager.components.preactivation:AtlasLoader1"};
  const std::vector<std::string> own = FloorOptions(floors[1]);
  second.insert(second.end(), own.begin(), own.end());
  StartProcess(second, "second.txt");
  RTC::RTObject_var other = WaitActive(floors[1]);
  ASSERT_FALSE(CORBA::is_nil(other)) << ReadText(dir.path() + "/second.txt");

  ExpectFloorServed(floors[0], first);
  ExpectFloorServed(floors[1], other);
  EXPECT_FALSE(first->_is_equivalent(other));
  ExpectListed();
}

}  // namespace
}  // namespace atlas::component_test
