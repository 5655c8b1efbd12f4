// `cmake --install` into a DESTDIR staging folder, and what is installed run from there alone:
// `atlas network` on the installed map, the installed AtlasLoaderComp with the installed rtc.conf
// from an empty working directory, the installed IDL compiled by omniidl, and a project that
// finds the installed libraries with find_package(Atlas).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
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
  // The folder goes after the script, so sh takes it as $0 and its path needs no quoting inside
  // the script text. The && keeps the script from running somewhere else when the cd fails.
  ChildProcess shell("/bin/sh", {"-c", "cd \"$0\" && " + script, folder}, folder + "/shell.out");
  // The status is awaited before the output is fetched, so the text is that of a finished shell.
  const int status = shell.wait();
  output = shell.output();
  return status;
}

// One install is staged for the whole suite and shared by its tests, which run programs in
// temporary folders of their own. A test that changed a file under opt/atlas would change what the
// tests after it see.
class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    staging = new TempDir;
    std::string output;
    // The shell expands $PWD after the cd, so DESTDIR is the staging folder itself and the prefix
    // is appended to it: bin/atlas lands in <staging>/opt/atlas/bin/atlas. The shell.out of this
    // run stays in <staging>, outside the installed tree.
    const int status =
        RunIn(staging->path(),
              "DESTDIR=\"$PWD\" \"" CMAKE_COMMAND "\" --install \"" ATLAS_BINARY_DIR "\" --prefix /opt/atlas", output);
    ASSERT_EQ(status, 0) << output;
  }
  static void TearDownTestSuite() {
    delete staging;
    staging = nullptr;
  }
  // The relative path is given without a leading slash; an empty one yields the prefix itself,
  // which the find_package test passes as CMAKE_PREFIX_PATH.
  static std::string Installed(const std::string& relative) { return staging->path() + "/opt/atlas/" + relative; }

  static TempDir* staging;
};

// Null outside SetUpTestSuite and TearDownTestSuite, so Installed() may be called only from within
// a test or the suite's set-up.
TempDir* InstalledTree::staging = nullptr;

TEST_F(InstalledTree, HoldsTheProgramsTheSharedFilesAndTheLibraryPackage) {
  const char* const files[] = {"bin/atlas",
                               "bin/AtlasLoaderComp",
                               "share/atlas/rtc.conf",
                               "share/atlas/data/atlas.png",
                               "share/atlas/data/building/example.yaml",
                               "share/atlas/idl/Pax.idl",
                               "share/atlas/idl/Zirn.idl",
                               "share/atlas/idl/BasicDataType.idl",
                               "lib/cmake/Atlas/AtlasConfig.cmake",
                               "lib/cmake/Atlas/AtlasConfigVersion.cmake",
                               "lib/atlas/libnetwork.a",
                               "include/atlas/network/subarea_list.h",
                               "include/atlas/geometry/vec2.h",
                               "include/atlas/vectorize/map_converter.h",
                               "include/atlas/mapio/map_loader.h",
                               "include/atlas/destinations/entrance.h",
                               "include/atlas/atlas/atlas.h",
                               "lib/atlas/libatlas.a"};
  // A non-fatal check, so one run names every file that is absent and not just the first.
  for (const char* file : files) EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  EXPECT_FALSE(fs::exists(Installed("include/atlas/geometry/detail"))) << "internal headers stay internal";
  EXPECT_FALSE(fs::exists(Installed("include/atlas/geometry/segment_grid.h"))) << "internal headers stay internal";
}

// The headers of ARCHITECTURE.md's table of installed headers, as "folder/name.h".
std::set<std::string> TabledHeaders() {
  // A page that cannot be opened, or one without the table's heading, yields an empty set; the
  // caller tests the size to tell this apart from a real difference.
  std::ifstream page(ATLAS_SOURCE_DIR "/ARCHITECTURE.md");
  // Captures the folder's name without its slash from the first cell. The pattern allows only
  // lower-case letters and underscores, so a nested folder such as `geometry/detail/` is not read
  // as a row.
  const std::regex folderCell("^\\| `([a-z_]+)/` \\|");
  const std::regex headerName("`([a-z0-9_]+\\.h)`");
  std::set<std::string> headers;
  bool inTable = false;
  for (std::string line; std::getline(page, line);) {
    // rfind with position 0 is a test for the start of the line. The heading line itself goes on
    // to the checks below, where it fails the folder pattern and is passed over, as is the row of
    // dashes under it.
    if (line.rfind("| folder | installed headers |", 0) == 0) inTable = true;
    if (!inTable) continue;
    // The first line that does not start with a bar ends the table, so later tables on the page
    // are not read.
    if (line.rfind('|', 0) != 0) break;
    std::smatch folder;
    if (!std::regex_search(line, folder, folderCell)) continue;
    // What follows the folder cell, kept in a named string because the regex iterators point into
    // it for the whole loop. A row "| `network/` | `subarea_list.h`, `make_subareas.h` |" adds
    // "network/subarea_list.h" and "network/make_subareas.h".
    const std::string cells = folder.suffix();
    for (std::sregex_iterator name(cells.begin(), cells.end(), headerName), end; name != end; ++name) {
      headers.insert(folder[1].str() + "/" + (*name)[1].str());
    }
  }
  return headers;
}

TEST_F(InstalledTree, HoldsExactlyTheTabledHeadersEachIncludingOnlyInstalledOnes) {
  const std::set<std::string> tabled = TabledHeaders();
  // Stops before the comparison when the table was not read, as an empty table would match an
  // empty include folder and would otherwise blame each installed header.
  ASSERT_GT(tabled.size(), 10u) << "ARCHITECTURE.md's table of installed headers not found";
  const fs::path include = Installed("include/atlas");
  std::set<std::string> installed;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(include)) {
    // Paths relative to include/atlas with forward slashes have the same form as the tabled names,
    // for example "geometry/vec2.h".
    if (entry.is_regular_file()) installed.insert(fs::relative(entry.path(), include).generic_string());
  }
  // Set equality fails in both directions: for a header installed without a row in the table, and
  // for a tabled one that was not installed.
  EXPECT_EQ(installed, tabled);
  // Only quoted includes are the project's own; those in angle brackets are left to the system and
  // other libraries.
  const std::regex ownInclude("^#include \"([^\"]+)\"");
  for (const std::string& header : installed) {
    std::ifstream text(include / header);
    for (std::string line; std::getline(text, line);) {
      std::smatch own;
      // The quoted path is looked up whole, as seen from include/atlas, so an include written
      // relative to the header's own folder ("vec2.h" within geometry) is reported too.
      if (std::regex_search(line, own, ownInclude) && installed.count(own[1]) == 0) {
        ADD_FAILURE() << header << " includes " << own[1] << ", which is not installed";
      }
    }
  }
}

// Both programs get the same map contents and options but run in separate folders, because each
// leaves its network.json and atlas.txt under the same names in its working directory.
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

// The route starts on floor g and ends on floor f2, so it has to take the lift. Only that line of
// the output is checked, including its 28 seconds; a change to the example's floors or lift has to
// be followed here.
TEST_F(InstalledTree, InstalledExampleBuildingJoinsItsFloorsOnTheInstalledMap) {
  TempDir run;
  std::string output;
  ASSERT_EQ(RunIn(run.path(), "\"" + Installed("bin/atlas") + "\" building \"" +
                                  Installed("share/atlas/data/building/example.yaml") + "\" --route g:10,10 f2:50.2,10",
                  output),
            0)
      << output;
  EXPECT_NE(output.find("lift main: g to f2 (28 s)"), std::string::npos) << output;
}

// The installed command line program first computes the expected network in one folder; the
// component then has to serve the same one over CORBA from another.
TEST_F(InstalledTree, InstalledComponentFindsItsDefaultMapFromAnyFolder) {
  // Declared before the component, so it is destroyed after it and the component has its name
  // server for as long as it runs.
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
  // After -c and its script, sh takes the work folder as $0 and the component with its options as
  // $1 onwards. The component's stderr goes to a file of its own, which the loop below polls while
  // the process runs.
  std::vector<std::string> args = {"-c",        std::string(kInFolder) + " 2>stderr.txt",
                                   work.path(), Installed("bin/AtlasLoaderComp"),
                                   "-f",        Installed("share/atlas/rtc.conf")};
  // The component is given the address of this test's own name server, the same one it is looked
  // up at below.
  for (const std::string& o : runtime_test::componentOptions(names.address())) args.push_back(o);
  ChildProcess component("/bin/sh", args, work.path() + "/stdout.txt");
  // Preactivated by the rtc.conf: the network is there once the counts are printed. A minute
  // is far more than that takes, and keeps a component that never activates from hanging here.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // Ends when the counts appear, when the component exits early or when the minute is over. The
  // loop reports nothing itself; the lookup after it fails with the component's stderr in the last
  // two cases.
  while (component.running() && std::chrono::steady_clock::now() < giveUp &&
         ReadText(work.path() + "/stderr.txt").find("Number of optimised Subareas") == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  CORBA::ORB_ptr orb = runtime_test::clientOrb();
  RTC::RTObject_var rtc = FindComponent(orb, names.address(), "AtlasLoader0");
  ASSERT_FALSE(CORBA::is_nil(rtc)) << ReadText(work.path() + "/stderr.txt");
  Pax::AreaInfoService_var areas = AreaServiceOf(orb, rtc, "AtlasLoader0");
  ASSERT_FALSE(CORBA::is_nil(areas));
  Pax::TimedAreaInfo_var reply = areas->getAreaInfo();
  // The reply served by the component is held against the JSON the offline run wrote, so both ways
  // of building the network have to agree.
  ExpectMatchesJson(reply.in(), nlohmann::json::parse(ReadText(offline.path() + "/network.json")));
  EXPECT_EQ(ReadText(work.path() + "/atlas.txt"), ReadText(offline.path() + "/atlas.txt"));
  // The signal has to come before wait(), which returns once the process has ended. Exit status 0
  // means the component shut down in order and was not killed by the signal.
  component.signal(SIGINT);
  EXPECT_EQ(component.wait(), 0) << ReadText(work.path() + "/stderr.txt");
}

// The installed idl folder is the only include path given, so an IDL file that includes one left
// out of the install fails here. omniidl writes its results to the working directory, hence the
// temporary folder.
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
  // Pax.hh is the header for clients and servers, ZirnSK.cc the stub and skeleton code; one of
  // each shows that C++ was really generated for both files.
  EXPECT_TRUE(fs::exists(out.path() + "/Pax.hh"));
  EXPECT_TRUE(fs::exists(out.path() + "/ZirnSK.cc"));
}

TEST_F(InstalledTree, AProjectLinksTheInstalledLibrariesThroughFindPackage) {
  TempDir build;
  std::string output;
  // Configures and builds the consumer project outside the source tree, with the staged prefix as
  // the place to search for the package. The build runs only if configuring succeeded.
  ASSERT_EQ(
      RunIn(build.path(),
            "\"" CMAKE_COMMAND "\" -S \"" ATLAS_SOURCE_DIR "/tests/install/consumer\" -B . -DCMAKE_PREFIX_PATH=\"" +
                Installed("") + "\" -DCMAKE_CXX_FLAGS=\"" ATLAS_CONSUMER_FLAGS "\" && \"" CMAKE_COMMAND "\" --build .",
            output),
      0)
      << output;
  ASSERT_EQ(RunIn(build.path(), "./sim", output), 0) << output;
  // The rooms have the ids 0 and 1; the start (1, 1.5) lies in the left one and the goal (7, 1.5)
  // in the right one, so the route lists both in that order.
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
  // The consumer sets up its converter with fixed numbers (16, 0.8, 0.1) while the program uses
  // its defaults, so a change of those defaults has to be repeated in the consumer's sources.
  EXPECT_EQ(CountAfter(output, "walls: "), CountAfter(network, "Number of Generated Lines = ")) << network;

  // The one-call header builds the network `atlas network` builds from the same map.
  ASSERT_EQ(RunIn(build.path(), "./network \"" + Installed("share/atlas/data/atlas.png") + "\"", output), 0) << output;
  // The wall count is taken from the `atlas walls` run above, but 251 is fixed: a new default map
  // or other default parameters need a new number here and in the Python test.
  EXPECT_EQ(output,
            "subareas: 251\nwalls: " + std::to_string(CountAfter(network, "Number of Generated Lines = ")) + "\n");
  // The fresh build folder holds no such file. The consumer prints the library's error on stderr
  // and returns 2, so stderr is merged into the output for the exact comparison of the message.
  ASSERT_NE(RunIn(build.path(), "./network nothere.png 2>&1", output), 0);
  EXPECT_EQ(output, "Error: cannot read map image \"nothere.png\": no such file; no spatial network is built.\n");

  std::string rooms;
  ASSERT_EQ(RunIn(build.path(),
                  "\"" + Installed("bin/atlas") + "\" rooms \"" + Installed("share/atlas/data/atlas.png") + "\"", rooms),
            0)
      << rooms;
  ASSERT_EQ(RunIn(build.path(), "./rooms \"" + Installed("share/atlas/data/atlas.png") + "\"", output), 0) << output;
  EXPECT_EQ(CountAfter(output, "rooms: "), CountAfter(rooms, "rooms: ")) << rooms;
  EXPECT_EQ(CountAfter(output, "doors: "), CountAfter(rooms, "doors: ")) << rooms;
}

TEST_F(InstalledTree, TheInstalledPythonModuleBuildsTheDefaultMapsNetwork) {
#ifndef ATLAS_PYTHON
  // Reported as skipped and not as passed, so a build without the module shows up in the results.
  GTEST_SKIP() << "the Python module is not built (python3-dev and pybind11-dev not found)";
#else
  TempDir work;
  std::string output;
  // PYTHONPATH names the staged package folder, as an install under a DESTDIR is not on Python's
  // own search path. The Python code stands in double quotes for the shell, so its strings use
  // single quotes.
  ASSERT_EQ(RunIn(work.path(),
                  "PYTHONPATH=\"" + Installed("lib/python3/dist-packages") +
                      "\" \"" ATLAS_PYTHON "\" -c \"import atlas_loader as a; n = a.build_network('" +
                      Installed("share/atlas/data/atlas.png") + "', scale=0.1, radius=0.5); print(len(n.subareas))\"",
                  output),
            0)
      << output;
  // The same count as the one-call C++ header gives for this map; the newline comes from print.
  EXPECT_EQ(output, "251\n");
#endif
}

}  // namespace
}  // namespace atlas::component_test
