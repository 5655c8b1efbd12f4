// `cmake --install` into a DESTDIR staging folder, and what is installed run from there alone:
// `atlas network` on the installed map, the installed AtlasLoaderComp with the installed rtc.conf
// from an empty working directory, the installed IDL compiled by omniidl, and a project that
// finds the installed libraries with find_package(Atlas).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/component/loader_process.h"

namespace atlas::component_test {
namespace {

namespace fs = std::filesystem;
using runtime_test::ChildProcess;
using runtime_test::TempDir;

// Runs `script` under /bin/sh in `folder`; its exit status, with the output in `output`.
int RunIn(const std::string& folder, const std::string& script, std::string& output) {
  ChildProcess shell("/bin/sh", {"-c", "cd \"$0\" && " + script, folder}, folder + "/shell.out");
  const int status = shell.wait();
  output = shell.output();
  return status;
}

class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    staging = new TempDir;
    std::string output;
    const int status =
        RunIn(staging->path(),
              "DESTDIR=\"$PWD\" \"" CMAKE_COMMAND "\" --install \"" ATLAS_BINARY_DIR "\" --prefix /opt/atlas", output);
    ASSERT_EQ(status, 0) << output;
  }
  static void TearDownTestSuite() {
    delete staging;
    staging = nullptr;
  }
  static std::string Installed(const std::string& relative) { return staging->path() + "/opt/atlas/" + relative; }

  static TempDir* staging;
};

TempDir* InstalledTree::staging = nullptr;

TEST_F(InstalledTree, HoldsTheProgramsTheSharedFilesAndTheLibraryPackage) {
  const char* const files[] = {"bin/atlas",
                               "bin/AtlasLoaderComp",
                               "share/atlas/rtc.conf",
                               "share/atlas/data/atlas.png",
                               "share/atlas/idl/Pax.idl",
                               "share/atlas/idl/Zirn.idl",
                               "share/atlas/idl/BasicDataType.idl",
                               "lib/cmake/Atlas/AtlasConfig.cmake",
                               "lib/cmake/Atlas/AtlasConfigVersion.cmake",
                               "lib/atlas/libnetwork.a",
                               "include/atlas/network/subarea_list.h",
                               "include/atlas/geometry/vec2.h",
                               "include/atlas/vectorize/map_converter.h",
                               "include/atlas/destinations/entrance.h"};
  for (const char* file : files) EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  EXPECT_FALSE(fs::exists(Installed("include/atlas/geometry/detail"))) << "internal headers stay internal";
}

TEST_F(InstalledTree, InstalledAtlasNetworkGivesTheBuildsNetwork) {
  TempDir installedRun;
  TempDir buildRun;
  std::string installedOut;
  std::string buildOut;
  ASSERT_EQ(RunIn(installedRun.path(),
                  "\"" + Installed("bin/atlas") + "\" network \"" + Installed("share/atlas/data/atlas.png") +
                      "\" --json network.json",
                  installedOut),
            0)
      << installedOut;
  ASSERT_EQ(
      RunIn(buildRun.path(),
            "\"" ATLAS_PROGRAM "\" network \"" ATLAS_SOURCE_DIR "/data/atlas.png\" --json network.json", buildOut),
      0)
      << buildOut;
  EXPECT_EQ(ReadText(installedRun.path() + "/network.json"), ReadText(buildRun.path() + "/network.json"));
  EXPECT_EQ(ReadText(installedRun.path() + "/atlas.txt"), ReadText(buildRun.path() + "/atlas.txt"));
}

TEST_F(InstalledTree, InstalledComponentFindsItsDefaultMapFromAnyFolder) {
  runtime_test::NameServer names;
  TempDir offline;
  std::string output;
  ASSERT_EQ(RunIn(offline.path(),
                  "\"" + Installed("bin/atlas") + "\" network \"" + Installed("share/atlas/data/atlas.png") +
                      "\" --json network.json",
                  output),
            0)
      << output;

  // The installed rtc.conf names "data/atlas.png", which this empty folder does not hold.
  TempDir work;
  std::vector<std::string> args = {"-c",        std::string(kInFolder) + " 2>stderr.txt",
                                   work.path(), Installed("bin/AtlasLoaderComp"),
                                   "-f",        Installed("share/atlas/rtc.conf")};
  for (const std::string& o : runtime_test::componentOptions(names.address())) args.push_back(o);
  ChildProcess component("/bin/sh", args, work.path() + "/stdout.txt");
  // Preactivated by the rtc.conf: the network is there once the counts are printed. A minute
  // is far more than that takes, and keeps a component that never activates from hanging here.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (component.running() && std::chrono::steady_clock::now() < giveUp &&
         ReadText(work.path() + "/stderr.txt").find("Number of optimised Subareas") == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  CORBA::ORB_ptr orb = runtime_test::clientOrb();
  RTC::RTObject_var rtc = FindComponent(orb, names.address(), "AtlasLoader0");
  ASSERT_FALSE(CORBA::is_nil(rtc)) << ReadText(work.path() + "/stderr.txt");
  Pax::AreaInfoService_var areas = AreaServiceOf(orb, rtc, "AtlasLoader0");
  ASSERT_FALSE(CORBA::is_nil(areas));
  Pax::TimedAreaInfo_var reply = areas->getAreaInfo();
  ExpectMatchesJson(reply.in(), nlohmann::json::parse(ReadText(offline.path() + "/network.json")));
  EXPECT_EQ(ReadText(work.path() + "/atlas.txt"), ReadText(offline.path() + "/atlas.txt"));
  component.signal(SIGINT);
  EXPECT_EQ(component.wait(), 0) << ReadText(work.path() + "/stderr.txt");
}

TEST_F(InstalledTree, InstalledIdlCompilesOnItsOwn) {
  TempDir out;
  std::string output;
  for (const char* idl : {"Pax.idl", "Zirn.idl"}) {
    EXPECT_EQ(RunIn(out.path(),
                    "\"" OMNIIDL "\" -bcxx -Wba -I\"" + Installed("share/atlas/idl") + "\" \"" +
                        Installed(std::string("share/atlas/idl/") + idl) + "\"",
                    output),
              0)
        << idl << "\n"
        << output;
  }
  EXPECT_TRUE(fs::exists(out.path() + "/Pax.hh"));
  EXPECT_TRUE(fs::exists(out.path() + "/ZirnSK.cc"));
}

TEST_F(InstalledTree, AProjectLinksTheInstalledLibrariesThroughFindPackage) {
  TempDir build;
  std::string output;
  ASSERT_EQ(
      RunIn(build.path(),
            "\"" CMAKE_COMMAND "\" -S \"" ATLAS_SOURCE_DIR "/tests/install/consumer\" -B . -DCMAKE_PREFIX_PATH=\"" +
                Installed("") + "\" -DCMAKE_CXX_FLAGS=\"" ATLAS_CONSUMER_FLAGS "\" && \"" CMAKE_COMMAND "\" --build .",
            output),
      0)
      << output;
  ASSERT_EQ(RunIn(build.path(), "./sim", output), 0) << output;
  EXPECT_EQ(output, "route: 0 1\n");
  // Straight through: the rooms share their whole side, no wall, and the path may cross it anywhere.
  ASSERT_EQ(RunIn(build.path(), "./follow", output), 0) << output;
  EXPECT_EQ(output, "path: 1,0.5 7,0.5\n");

  std::string network;
  ASSERT_EQ(
      RunIn(build.path(),
            "\"" + Installed("bin/atlas") + "\" walls \"" + Installed("share/atlas/data/atlas.png") + "\"", network),
      0)
      << network;
  ASSERT_EQ(RunIn(build.path(), "./walls \"" + Installed("share/atlas/data/atlas.png") + "\"", output), 0) << output;
  EXPECT_EQ(CountAfter(output, "walls: "), CountAfter(network, "Number of Generated Lines = ")) << network;
}

}  // namespace
}  // namespace atlas::component_test
