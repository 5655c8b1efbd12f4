// `atlas building --name-server` against a building served by three AtlasLoaders in two
// processes (one with two floors) on one real omniNames: the same JSON, byte for byte, rooms and
// all, as the building read offline from the same maps; a floor stopped or deactivated is named in one
// line while the rest answers, and a floor that comes back is read again at the next request.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rtm/RtcDirectory.h"
#include "tests/component/loader_process.h"

namespace atlas::component_test {
namespace {

using runtime_test::ChildProcess;
using runtime_test::TempDir;

struct Floor {
  std::string instance;
  std::string map;
};

const char* const kBuilding = R"(building: Live Hall
radius: 0.5
floors:
  - {id: g, level: 0, map: g.png, scale: 0.05, component: AtlasLoader0}
  - {id: f1, level: 1, map: f1.png, scale: 0.05, component: floor1}
  - {id: f2, level: 2, map: f2.png, scale: 0.05, component: AtlasLoader1}
connectors:
  - {id: a, kind: stairs, time: 20, ends: [{floor: g, at: [2, 3]}, {floor: f1, at: [2, 3]}]}
  - {id: b, kind: stairs, time: 20, ends: [{floor: f1, at: [8, 10]}, {floor: f2, at: [8, 10]}]}
  - {id: lift, kind: lift, time: 5, wait: 30, ends: [{floor: g, at: [8, 3]}, {floor: f1, at: [8, 3]}, {floor: f2, at: [8, 3]}]}
)";

struct Outcome {
  int status;
  std::string out;
};

class BuildingLive : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("building.yaml", kBuilding);
    floors = {{"AtlasLoader0", WriteRooms(dir, "g.png", 400, 300)},
              {"floor1", WriteRooms(dir, "f1.png", 330, 260)},
              {"AtlasLoader1", WriteRooms(dir, "f2.png", 360, 280)}};
  }

  void TearDown() override {
    for (std::unique_ptr<ChildProcess>& process : processes) {
      if (!process->running()) continue;
      process->signal(SIGINT);
      EXPECT_EQ(process->wait(), 0);
    }
  }

  static std::vector<std::string> FloorOptions(const Floor& floor) {
    const std::string prefix = "Atlas." + floor.instance + ".conf.default.";
    return {"-o", prefix + "MapData:" + floor.map,         "-o", prefix + "InputMapScale:0.05",
            "-o", prefix + "RobotSafetyRadius:0.5",        "-o", prefix + "WallFile:" + floor.instance + ".txt",
            "-o", prefix + "ImageFolder:" + floor.instance};
  }

  void StartProcess(const std::vector<std::string>& options, const std::string& stderrName) {
    std::vector<std::string> args = {"-c", std::string(kInFolder) + " 2>" + stderrName, dir.path(), ATLAS_LOADER_COMP};
    for (const std::string& o : runtime_test::componentOptions(names.address())) args.push_back(o);
    args.insert(args.end(), options.begin(), options.end());
    processes.push_back(std::make_unique<ChildProcess>("/bin/sh", args, dir.path() + "/" + stderrName + ".out"));
  }

  // The ground and first floors in one process, the first floor precreated beside the ground's.
  void StartTwoFloorProcess() {
    std::vector<std::string> options = {"-o", "manager.components.precreate:AtlasLoader?instance_name=floor1", "-o",
                                        "manager.components.preactivation:AtlasLoader0,floor1"};
    for (int f : {0, 1}) {
      const std::vector<std::string> own = FloorOptions(floors[f]);
      options.insert(options.end(), own.begin(), own.end());
    }
    StartProcess(options, "first.txt");
  }

  // The second floor in a process of its own, named past AtlasLoader0.
  void StartTopFloorProcess() {
    std::vector<std::string> options = {"-o", "manager.components.naming_policy:ns_unique", "-o",
                                        "manager.components.preactivation:AtlasLoader1"};
    const std::vector<std::string> own = FloorOptions(floors[2]);
    options.insert(options.end(), own.begin(), own.end());
    StartProcess(options, "second.txt");
  }

  bool WaitActive(const Floor& floor) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (processes.back()->running() && std::chrono::steady_clock::now() < giveUp) {
      RTC::RTObject_var rtc = FindComponent(orb, names.address(), floor.instance);
      if (!CORBA::is_nil(rtc)) {
        RTC::ExecutionContextList_var owned = rtc->get_owned_contexts();
        if (owned->length() == 1 && owned[0]->get_component_state(rtc) == RTC::ACTIVE_STATE) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << floor.instance << " never became active";
    return false;
  }

  // Waits until `path` is bound in the name server and its component active.
  bool WaitBound(const std::string& path) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (processes.back()->running() && std::chrono::steady_clock::now() < giveUp) {
      for (const RTC::DirectoryEntry& entry : RTC::listComponents(orb, names.address())) {
        if (entry.path != path) continue;
        RTC::RTObject_var rtc = RTC::RTObject::_narrow(entry.object);
        RTC::ExecutionContextList_var owned = rtc->get_owned_contexts();
        if (owned->length() == 1 && owned[0]->get_component_state(rtc) == RTC::ACTIVE_STATE) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << path << " never became active";
    return false;
  }

  // `atlas ARGUMENTS` in the test's folder; standard error in `err`.
  Outcome Atlas(const std::string& arguments, std::string& err) {
    ChildProcess tool("/bin/sh",
                      {"-c", std::string(kInFolder) + " 2>atlas_err.txt", dir.path(), "/bin/sh", "-c",
                       std::string("'") + ATLAS_PROGRAM + "' " + arguments},
                      dir.path() + "/atlas.out");
    const int status = tool.wait();
    err = ReadText(dir.path() + "/atlas_err.txt");
    return {status, tool.output()};
  }

  // The JSON `atlas building` writes with `arguments`, live when `live`.
  std::string BuildingJson(const std::string& arguments, bool live, std::string& err) {
    const std::string source = live ? " --name-server " + names.address() : std::string();
    const Outcome outcome = Atlas("building building.yaml" + source + " " + arguments + " --json out.json", err);
    EXPECT_EQ(outcome.status, 0) << err;
    return ReadText(dir.path() + "/out.json");
  }

  TempDir dir;
  runtime_test::NameServer names;
  CORBA::ORB_ptr orb = runtime_test::clientOrb();
  std::vector<Floor> floors;
  std::vector<std::unique_ptr<ChildProcess>> processes;
};

TEST_F(BuildingLive, AnswersAsOfflineAndNamesAFloorThatIsDown) {
  StartTwoFloorProcess();
  ASSERT_TRUE(WaitActive(floors[0]) && WaitActive(floors[1])) << ReadText(dir.path() + "/first.txt");
  StartTopFloorProcess();
  ASSERT_TRUE(WaitActive(floors[2])) << ReadText(dir.path() + "/second.txt");

  std::string err;
  const std::string offline = BuildingJson("", false, err);
  EXPECT_NE(offline.find("\"crossings\": [\n"), std::string::npos) << offline.substr(0, 400);
  EXPECT_NE(offline.find("\"room_plan\": {\"rooms\": [\n"), std::string::npos) << "the live floors' rooms too";
  EXPECT_EQ(BuildingJson("", true, err), offline);
  EXPECT_EQ(err, "");
  const std::string route = "--route g:2,3.5 f2:8,10.5";
  const std::string offlineRoute = BuildingJson(route, false, err);
  EXPECT_NE(offlineRoute.find("\"legs\": [\n"), std::string::npos) << offlineRoute;
  EXPECT_EQ(BuildingJson(route, true, err), offlineRoute);

  // The top floor's process stops: it is named, and the rest of the building answers.
  processes.back()->signal(SIGINT);
  ASSERT_EQ(processes.back()->wait(), 0);
  const std::string partial = BuildingJson("", true, err);
  const std::string line =
      "atlas building: floor \"f2\" (component AtlasLoader1): not registered in name server " + names.address() + "\n";
  EXPECT_EQ(err, line);
  EXPECT_NE(partial.find("{\"id\": \"f2\", \"name\": \"f2\", \"level\": 2, \"available\": false}"), std::string::npos);
  EXPECT_NE(partial.find("\"missing\": [\n\"floor \\\"f2\\\" (component AtlasLoader1): not registered"),
            std::string::npos);
  const Outcome down = Atlas("building building.yaml --name-server " + names.address() + " " + route, err);
  EXPECT_EQ(down.status, 1);
  EXPECT_EQ(down.out, "No route from g:2,3.5 to f2:8,10.5: the goal's floor is not available.\n");
  EXPECT_EQ(err, line);
  // The page draws the floors that answer, each from its component's map, and names the other.
  ASSERT_EQ(Atlas("building building.yaml --name-server " + names.address() + " --view page.html", err).status, 0)
      << err;
  const std::string page = ReadText(dir.path() + "/page.html");
  EXPECT_NE(page.find("<section class=\"floor\" data-floor=\"f1\">\n<svg"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"unavailable\">floor &quot;f2&quot; (component AtlasLoader1): not registered"),
            std::string::npos);
  const Outcome below =
      Atlas("building building.yaml --name-server " + names.address() + " --route g:2,3.5 f1:8,10", err);
  EXPECT_EQ(below.status, 0) << err;
  EXPECT_NE(below.out.find("Cost: "), std::string::npos) << below.out;

  // A floor that is registered but not active is named as such.
  ASSERT_EQ(Atlas("component --name-server " + names.address() + " deactivate floor1", err).status, 0) << err;
  (void)BuildingJson("", true, err);
  EXPECT_EQ(err, "atlas building: floor \"f1\" (component floor1): is inactive\n" + line);
  ASSERT_EQ(Atlas("component --name-server " + names.address() + " activate floor1", err).status, 0) << err;

  // The top floor comes back: the next request reads it, and the building is whole again.
  StartTopFloorProcess();
  ASSERT_TRUE(WaitActive(floors[2])) << ReadText(dir.path() + "/second.txt");
  EXPECT_EQ(BuildingJson("", true, err), offline);
  EXPECT_EQ(err, "");

  // Another host's AtlasLoader0 makes the instance name ambiguous; its naming path is not.
  std::vector<std::string> elsewhere = {"-o", "naming.formats:elsewhere.host_cxt/%n.rtc", "-o",
                                        "manager.components.preactivation:AtlasLoader0"};
  const std::vector<std::string> own = FloorOptions(floors[0]);
  elsewhere.insert(elsewhere.end(), own.begin(), own.end());
  StartProcess(elsewhere, "elsewhere.txt");
  ASSERT_TRUE(WaitBound("elsewhere.host_cxt/AtlasLoader0.rtc")) << ReadText(dir.path() + "/elsewhere.txt");
  (void)BuildingJson("", true, err);
  EXPECT_EQ(err.rfind("atlas building: floor \"g\" (component AtlasLoader0): 2 components of that name "
                      "(elsewhere.host_cxt/AtlasLoader0.rtc, ",
                      0),
            0u)
      << err;
  EXPECT_NE(err.find(".host_cxt/AtlasLoader0.rtc); give its naming path\n"), std::string::npos) << err;
  std::string byPath = kBuilding;
  byPath.replace(byPath.find("component: AtlasLoader0"), 23, "component: elsewhere.host_cxt/AtlasLoader0.rtc");
  dir.write("building.yaml", byPath);
  EXPECT_EQ(BuildingJson("", true, err), offline);
  EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace atlas::component_test
