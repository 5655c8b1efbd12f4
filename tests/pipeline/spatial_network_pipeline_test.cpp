/*
 * Runs BuildSpatialNetwork from end to end on small maps drawn with OpenCV and checks the network,
 * the report, both console texts and the files left on disk. The fixture moves the process into a
 * fresh directory, because the maps and the default wall file have relative names. Its Run helper
 * keeps the outcome of a build in fixture members that the next Run overwrites, so a test
 * comparing two runs copies what it needs in between. Tests that need their own observer, a stop
 * handle or a map already in memory call BuildSpatialNetwork directly. Exact comparison of area
 * records and of the wall file's text shows that two ways of giving a map lead to the same result.
 */
#include "pipeline/spatial_network_pipeline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <opencv2/imgcodecs.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "network/area_records.h"
#include "pipeline/console_reporter.h"
#include "tests/component/network_invariants.h"
#include "mapio/map_loader.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

// A fresh current directory for one test, so that "atlas.txt" and the maps stay in it.
class PipelineTest : public ::testing::Test {
 protected:
  // The old directory is read before the move, since TearDown needs it to get back. The current
  // directory belongs to the whole process, so tests of this fixture cannot run side by side in
  // threads; separate processes are kept apart by the process id in the name.
  void SetUp() override {
    previous = fs::current_path();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory =
        fs::temp_directory_path() / (std::string("atlas_pipeline_") + info->name() + "_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same name and process id may have left; removing a path
    // that does not exist is no error.
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::current_path(directory);
  }
  // Leaves the directory before deleting it, so that the process does not stay in a removed one
  // and the next SetUp can read a valid current path.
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
    // Network and error are moved out of the result, and the report is copied. All five outcome
    // members are replaced on each call, so nothing of an earlier run survives in them.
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
  // cv::Mat takes rows before columns, while cv::Rect takes x, y, width, height. Here 0 is free
  // and 255 is blocked. The rooms cover columns 10 to 49 and 60 to 109, which leaves a wall 10
  // pixels thick between them.
  cv::Mat map(80, 120, CV_8UC1, cv::Scalar(255));
  map(cv::Rect(10, 10, 40, 60)).setTo(0);
  map(cv::Rect(60, 10, 50, 60)).setTo(0);
  // The door fills the whole thickness of the wall and is centred on row 40: a height of 6 gives
  // rows 37 to 42, a height of 20 gives rows 30 to 49.
  map(cv::Rect(50, 40 - doorRows / 2, 10, doorRows)).setTo(0);
  std::string file = "two_rooms.png";
  // An ASSERT macro returns without a value and would not compile in a function that returns a
  // string, hence EXPECT here.
  EXPECT_TRUE(cv::imwrite(file, map));
  return file;
}

// The two rooms drawn as map_server reads them (white free, black occupied) as
// "two_rooms_ros.png", and the map YAML "two_rooms.yaml" naming it, with `fields` after `image`.
std::string WriteTwoRoomsYaml(int doorRows, const std::string& fields) {
  // Also leaves "two_rooms.png" behind. Subtracting from 255 swaps the two values, so the free 0
  // becomes white and the blocked 255 becomes black.
  cv::Mat rooms = cv::imread(WriteTwoRooms(doorRows), cv::IMREAD_GRAYSCALE);
  EXPECT_TRUE(cv::imwrite("two_rooms_ros.png", 255 - rooms));
  // The temporary stream is destroyed at the end of this statement, which closes the file, so the
  // YAML is complete on disk before its name is returned.
  std::ofstream("two_rooms.yaml") << "image: two_rooms_ros.png\n" << fields;
  return "two_rooms.yaml";
}

// Reads bytes without newline translation, so that equal strings mean equal files. A file that
// cannot be opened gives an empty string.
std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compares by position: the same areas or links in another order count as different. Sizes are
// checked before the loops, which index both vectors with one counter.
bool SameRecords(const std::vector<AreaRecord>& a, const std::vector<AreaRecord>& b) {
  const auto sameLinks = [](const std::vector<LinkRecord>& x, const std::vector<LinkRecord>& y) {
    if (x.size() != y.size()) return false;
    for (size_t k = 0; k < x.size(); ++k) {
      if (x[k].id != y[k].id || !(x[k].p1 == y[k].p1) || !(x[k].p2 == y[k].p2)) return false;
    }
    return true;
  };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].population != b[i].population || a[i].vertexes != b[i].vertexes ||
        !sameLinks(a[i].links, b[i].links))
      return false;
  }
  return true;
}

// Ends without a newline, so whatever standard output gets next continues on this line.
const char kBanner[] = "\nStart Atlas Converter ( Ver. 7th December 2010 )\n\nNow Proccessing: ";

TEST_F(PipelineTest, PrintsItsLinesInOrderAndBuildsAConsistentNetwork) {
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}));
  ASSERT_TRUE(network);
  const size_t constructed = console.find("Spatial network is constructed.\n");
  const size_t generated =
      console.find("\nNumber of generated Subareas = " + std::to_string(report.generatedCount) + "\n");
  const size_t optimised = console.find("Number of optimised Subareas = " + std::to_string(report.keptCount) + "\n");
  // The three presence checks must come before the order checks: npos is the largest size_t, so a
  // missing later line would otherwise pass as "after" the earlier one.
  ASSERT_NE(constructed, std::string::npos) << console;
  ASSERT_NE(generated, std::string::npos) << console;
  ASSERT_NE(optimised, std::string::npos) << console;
  EXPECT_LT(constructed, generated);
  EXPECT_LT(generated, optimised);
  EXPECT_GT(report.keptCount, 1);
  EXPECT_EQ(static_cast<int>(network->Subareas().size()), report.keptCount);
  ExpectNetworkInvariants(*network, report.generatedCount);
  EXPECT_TRUE(fs::exists("atlas.txt"));
  // One search string covers the end of the converter's output and the merge line, so it also
  // proves that nothing is printed between them.
  EXPECT_NE(output.find("Number of Generated Lines = " + std::to_string(report.wallCount) +
                        "\n\n"
                        "\nTriangules are merged into convex polygons.\n"),
            std::string::npos)
      << output;
}

TEST_F(PipelineTest, ADoorNarrowerThanTheRobotCutsOffTheOtherRoom) {
  const std::string map = WriteTwoRooms(6);
  // The door is 6 pixels at 0.1 m, so 0.6 m wide. A radius of 0 lets the link through it stand,
  // while a radius of 0.5 needs 1 m and cuts it.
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
  // The text begins with a newline here, when the banner is already out; a refusal of settings,
  // which comes before the banner, begins directly with "Error: ".
  EXPECT_EQ(console, "\nError: cannot read map image \"missing.png\": no such file; no spatial network is built.\n");
  EXPECT_FALSE(fs::exists("atlas.txt"));
}

TEST_F(PipelineTest, AWallFileThatCannotBeWrittenIsReportedAndTheNetworkStillBuilt) {
  // A directory under the wall file's name makes opening it for writing fail with EISDIR, whatever
  // the user's permissions. The failure goes into the report and the console, not into the error,
  // so Run still returns true.
  fs::create_directory("atlas.txt");
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}));
  EXPECT_EQ(report.wallFileError, std::strerror(EISDIR));
  EXPECT_NE(console.find("Convert finish!\ncannot write wall file \"atlas.txt\": " + report.wallFileError + "\n"),
            std::string::npos)
      << console;
  EXPECT_GT(report.keptCount, 0);
}

// A wall file named remotely once replaced the FIFO or device at its path by a regular file.
TEST_F(PipelineTest, AWallFileThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
  // Nothing reads this FIFO, so a plain blocking open for writing would hang the test; the type
  // has to be found out without one.
  ASSERT_EQ(::mkfifo("walls.fifo", 0600), 0);
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}, StageFiles{"walls.fifo", ""}));
  EXPECT_EQ(report.wallFileError, "a FIFO, not a regular file");
  EXPECT_EQ(fs::status("walls.fifo").type(), fs::file_type::fifo);
  EXPECT_GT(report.keptCount, 0);
}

TEST_F(PipelineTest, FilesAreLeftOnlyWhereTheyAreNamed) {
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}, StageFiles{}));
  EXPECT_FALSE(fs::exists("atlas.txt"));
  // The folder "walls" does not exist yet, and the pipeline does not create it: the same name
  // fails here and succeeds once the test has made the folder.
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
  // Each row spoils one value of otherwise usable settings. The last two scales are finite and
  // positive but lie outside the accepted range of 1e-60 to 1e+60.
  const PipelineSettings cases[] = {{map, 0.0, 0.5},
                                    {map, -0.1, 0.5},
                                    {map, nan, 0.5},
                                    {map, 0.1, nan},
                                    {map, std::numeric_limits<double>::infinity(), 0.5},
                                    {map, 0.1, 0.5, true, 0},
                                    {map, 1e-200, 0.5},
                                    {map, 1e61, 0.5}};
  for (const PipelineSettings& settings : cases) {
    EXPECT_FALSE(Run(settings)) << settings.scale << " " << settings.safetyRadius;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, PipelineError::kUnusableSettings);
    // Calling rfind with position 0 tests for a prefix: it can match at the start only and
    // otherwise gives npos.
    EXPECT_EQ(console.rfind("Error: ", 0), 0u) << console;
    // Not even the banner is printed, which shows that the settings are checked before the run
    // begins.
    EXPECT_EQ(output, "");
    EXPECT_FALSE(fs::exists("atlas.txt"));
  }
}

// A tiny scale once made every wall lie within the decomposition's tolerance of the next, and a
// huge one made its products dwarf it: memory grew without bound or the run never ended.
TEST_F(PipelineTest, AScaleOutsideTheAcceptedRangeIsRefusedNamingItAndTheBounds) {
  EXPECT_FALSE(Run({WriteTwoRooms(20), 1e-200, 0.5}));
  EXPECT_NE(console.find("the map scale must be from 1e-60 to 1e+60 metres per pixel, not 1e-200"), std::string::npos)
      << console;
}

// Far below or above the scales of buildings, a map's network is that of the same map at a usual
// scale, shrunk or grown exactly (the scales differ by powers of two).
TEST_F(PipelineTest, AMapAtATinyOrHugeScaleGivesTheNetworkOfAUsualScaleExactlyScaled) {
  const std::string map = WriteTwoRooms(20);
  struct Case {
    double usualScale;
    double usualRadius;
    double factor;
  };
  // Both scaled values stay inside the accepted range: 0.0125 times 2^-160 is about 8.6e-51, and
  // 0.8 times 2^150 is about 1.1e45. Multiplying by a power of two changes only the exponent of a
  // double, so no rounding enters.
  for (const Case& c : {Case{0.0125, 0.1, std::ldexp(1.0, -160)}, Case{0.8, 1.0, std::ldexp(1.0, 150)}}) {
    SCOPED_TRACE(c.factor);
    ASSERT_TRUE(Run({map, c.usualScale, c.usualRadius}));
    const std::vector<AreaRecord> usual = AreaRecordsOf(*network);
    ASSERT_GT(usual.size(), 1u) << "the door links the two rooms";
    // The radius grows with the scale, so it stays the same in pixels: 0.1 / 0.0125 is 8 pixels in
    // the first case, and the 16 pixels across still fit the 20-pixel door.
    ASSERT_TRUE(Run({map, c.usualScale * c.factor, c.usualRadius * c.factor}));
    std::vector<AreaRecord> scaled = AreaRecordsOf(*network);
    for (AreaRecord& area : scaled) {
      // Dividing by the same power of two is exact too, so the lengths can be compared without a
      // tolerance. Ids and populations are not touched and must already be equal at both scales.
      for (Vec2& v : area.vertexes) v = Vec2(v.x / c.factor, v.y / c.factor);
      for (LinkRecord& link : area.links) {
        link.p1 = Vec2(link.p1.x / c.factor, link.p1.y / c.factor);
        link.p2 = Vec2(link.p2.x / c.factor, link.p2.y / c.factor);
      }
    }
    EXPECT_TRUE(SameRecords(scaled, usual));
  }
}

// Asks the run to stop when it reaches a given point, as the component's exit does from another
// thread.
class StopAt : public ConsoleReporter {
 public:
  // Keeps a reference to the stop, which must therefore outlive the observer. The value of `when`
  // picks the hook: 0 for conversion progress, 1 for the start of the decomposition, 2 for the
  // start of the merge; another value, such as -1, never asks.
  StopAt(std::ostream& output, std::ostream& errors, RunStop& runStop, int when)
      : ConsoleReporter(output, errors), stop(runStop), at(when) {}
  void ConversionProgress(int count) override {
    // The request is made inside the callback, on the pipeline's own thread, so the point of the
    // stop is the same on every run and the test needs no timing.
    if (at == 0) stop.Request();
    ConsoleReporter::ConversionProgress(count);
  }
  void DecompositionStarted() override {
    if (at == 1) stop.Request();
    ConsoleReporter::DecompositionStarted();
  }
  void MergeStarted() override {
    if (at == 2) stop.Request();
    ConsoleReporter::MergeStarted();
  }
  // Counts instead of printing, so a test can tell whether the run went on to the subareas after a
  // stop was asked.
  void SubareasStarted() override { ++subareasStarted; }
  int subareasStarted = 0;

 private:
  RunStop& stop;
  int at;
};

// Ctrl-C during a long activation once waited for the whole build; a stop asked during the
// conversion, the decomposition or the merge now ends the run at its next step.
TEST_F(PipelineTest, AStopAskedDuringTheRunEndsItAtTheNextStepWithNoNetwork) {
  const std::string map = WriteTwoRooms(20);
  for (int at : {0, 1, 2}) {
    SCOPED_TRACE(at);
    RunStop stop;
    std::ostringstream out;
    std::ostringstream err;
    StopAt observer(out, err, stop, at);
    const PipelineResult result = BuildSpatialNetwork({map, 0.1, 0.5}, observer, StageFiles{}, &stop);
    EXPECT_FALSE(result.network);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, PipelineError::kStopped);
    EXPECT_EQ(observer.subareasStarted, 0);
    EXPECT_NE(err.str().find("\nStopped: the spatial network of \"two_rooms.png\" is not built.\n"), std::string::npos)
        << err.str();
  }
  // The counterpart: the same kind of observer with a stop that is passed but never requested must
  // still give a network, so the failures above come from the request itself.
  RunStop unasked;
  std::ostringstream out;
  std::ostringstream err;
  StopAt never(out, err, unasked, -1);
  EXPECT_TRUE(BuildSpatialNetwork({map, 0.1, 0.5}, never, StageFiles{}, &unasked).network);
}

TEST_F(PipelineTest, AMapYamlGivesItsOwnScaleAndTheNetworkOfItsImage) {
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.05, 0.3}));
  // Kept now because the second run writes its own "atlas.txt" over this one.
  const std::string imageWalls = ReadText("atlas.txt");
  const std::vector<AreaRecord> imageAreas = AreaRecordsOf(*network);
  EXPECT_EQ(report.scale, 0.05);
  EXPECT_FALSE(report.map.fromYaml);

  ASSERT_TRUE(Run({WriteTwoRoomsYaml(20, "resolution: 0.05\norigin: [1.5, -2, 0.25]\n"), 0.1, 0.3, false}));
  EXPECT_EQ(ReadText("atlas.txt"), imageWalls);
  EXPECT_TRUE(SameRecords(AreaRecordsOf(*network), imageAreas)) << "the origin does not move the network";
  EXPECT_EQ(report.scale, 0.05);
  EXPECT_TRUE(report.map.fromYaml);
  EXPECT_EQ(report.map.originX, 1.5);
  EXPECT_EQ(report.map.originY, -2.0);
  EXPECT_EQ(report.map.originYaw, 0.25);
  // The YAML line directly follows the banner and comes before the converter's first line; the
  // prefix test leaves the rest of the output open.
  EXPECT_EQ(output.rfind(std::string(kBanner) +
                             "map YAML \"two_rooms.yaml\": 0.05 m per pixel, origin x 1.5 m, y -2 m, yaw 0.25 rad\n"
                             "Number of Generated Lines = ",
                         0),
            0u)
      << output;
}

TEST_F(PipelineTest, AScaleAMapYamlOverridesIsReportedOnlyWhenGivenAndDifferent) {
  const std::string yaml = WriteTwoRoomsYaml(20, "resolution: 0.05\n");
  const std::string ignored = "InputMapScale 0.1 is ignored: the map YAML \"two_rooms.yaml\" gives 0.05 m per pixel.\n";
  const struct {
    const char* what;
    double scale;
    bool given;
    std::string line;  // the console's first line, before the progress marks
  } cases[] = {
      {"given and different", 0.1, true, ignored},
      {"given and equal", 0.05, true, ""},
      {"a default, not given", 0.1, false, ""},
      {"given and unusable: ignored as well, not refused", -1.0, true,
       "InputMapScale -1 is ignored: the map YAML \"two_rooms.yaml\" gives 0.05 m per pixel.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PipelineSettings settings{yaml, c.scale, 0.3};
    settings.scaleGiven = c.given;
    ASSERT_TRUE(Run(settings)) << console;
    EXPECT_EQ(report.scale, 0.05);
    // Takes the text before the first progress mark. Where no message is expected, the console
    // must begin with the mark itself; if there is no mark at all, the whole text is compared.
    EXPECT_EQ(console.substr(0, console.find('*')), c.line) << console;
  }
}

TEST_F(PipelineTest, AMapInMemoryGivesItsFilesNetworkAndWallsAndIsKnownByItsMetadata) {
  const std::string file = WriteTwoRooms(20);
  ASSERT_TRUE(Run({file, 0.05, 0.3}));
  const std::string walls = ReadText("atlas.txt");
  const std::vector<AreaRecord> areas = AreaRecordsOf(*network);
  // Removed so that the later comparison reads a file written by the build from memory, not the
  // one left by the first run.
  std::filesystem::remove("atlas.txt");
  std::ostringstream out;
  std::ostringstream err;
  ConsoleReporter reporter(out, err);
  // The name in the settings is no file on disk: the pixels come from the loaded map, and the name
  // is just a label.
  const PipelineResult inMemory =
      BuildSpatialNetwork(LoadMap(file), {"rooms in memory", 0.05, 0.3}, reporter, WorkingDirectoryFiles());
  ASSERT_TRUE(inMemory.network) << err.str();
  EXPECT_TRUE(SameRecords(AreaRecordsOf(*inMemory.network), areas));
  EXPECT_EQ(ReadText("atlas.txt"), walls);

  // A map YAML's image in memory keeps its resolution; a name that ends in .yaml says nothing.
  const PipelineResult fromYaml = BuildSpatialNetwork(LoadMap(WriteTwoRoomsYaml(20, "resolution: 0.05\n")),
                                                      {"rooms in memory", 0.1, 0.3}, reporter, StageFiles{});
  ASSERT_TRUE(fromYaml.network) << err.str();
  EXPECT_EQ(fromYaml.report.scale, 0.05);
  EXPECT_TRUE(SameRecords(AreaRecordsOf(*fromYaml.network), areas));
  // A scale of 0 would be ignored if the map counted as a YAML one, as the -1 in the override test
  // is. The refusal therefore shows that the loaded map's metadata decides, not the ending of the
  // name.
  const PipelineResult named =
      BuildSpatialNetwork(LoadMap(file), {"looks like.yaml", 0.0, 0.3}, reporter, StageFiles{});
  ASSERT_TRUE(named.error);
  EXPECT_EQ(named.error->kind, PipelineError::kUnusableSettings);
}

TEST_F(PipelineTest, AMapThatCannotBeReadGivesOneLineNamingTheFileAndTheField) {
  const std::string rooms = WriteTwoRooms(20);  // 120 x 80 pixels
  WriteTwoRoomsYaml(20, "resolution: 0.05\n");
  // The settings used below carry a scale of 0.1, yet it does not stand in for the missing
  // resolution: the map is refused.
  std::ofstream("no_resolution.yaml") << "image: two_rooms_ros.png\n";
  std::ofstream("bad_resolution.yaml") << "image: two_rooms_ros.png\nresolution: -0.05\n";
  std::ofstream("bad_origin.yaml") << "image: two_rooms_ros.png\nresolution: 0.05\norigin: [1, 2]\n";
  std::ofstream("missing_image.yaml") << "image: nothere.pgm\nresolution: 0.05\n";
  std::ofstream("not_yaml.yaml") << "image: [unclosed\n";
  const struct {
    const char* what;
    std::string map;
    std::uint64_t maxPixels;
    std::string reason;
  } cases[] = {
      {"no resolution", "no_resolution.yaml", kDefaultMaxMapPixels,
       "cannot read map YAML \"no_resolution.yaml\": field \"resolution\": is missing"},
      {"bad resolution", "bad_resolution.yaml", kDefaultMaxMapPixels,
       "cannot read map YAML \"bad_resolution.yaml\": field \"resolution\": must be a finite number of metres per "
       "pixel above 0, not \"-0.05\""},
      {"bad origin", "bad_origin.yaml", kDefaultMaxMapPixels,
       "cannot read map YAML \"bad_origin.yaml\": field \"origin\": must be three finite numbers [x, y, yaw]"},
      {"missing image", "missing_image.yaml", kDefaultMaxMapPixels,
       "cannot read map YAML \"missing_image.yaml\": field \"image\": \"nothere.pgm\": no such file"},
      {"not YAML", "not_yaml.yaml", kDefaultMaxMapPixels, "cannot read map YAML \"not_yaml.yaml\": not valid YAML"},
      {"image over the pixel limit", rooms, 9599,
       "cannot read map image \"two_rooms.png\": image of 120 x 80 pixels is larger than the limit of 9599 pixels"},
      {"YAML's image over the pixel limit", "two_rooms.yaml", 9599,
       "cannot read map YAML \"two_rooms.yaml\": field \"image\": \"two_rooms_ros.png\": image of 120 x 80 pixels is "
       "larger than the limit of 9599 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("atlas.txt");
    PipelineSettings settings{c.map, 0.1, 0.5};
    settings.maxMapPixels = c.maxPixels;
    EXPECT_FALSE(Run(settings));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, PipelineError::kUnreadableMap);
    // Only the beginning of the reason is fixed, so more detail may follow it; the next check then
    // ties the console to the full reason.
    EXPECT_EQ(error->reason.rfind(c.reason, 0), 0u) << error->reason;
    EXPECT_EQ(console, "\nError: " + error->reason + "; no spatial network is built.\n");
    // The banner is out but nothing after it, so the settings were accepted and the failure came
    // at reading the map.
    EXPECT_EQ(output, kBanner);
    EXPECT_FALSE(fs::exists("atlas.txt"));
  }
  PipelineSettings atTheLimit{rooms, 0.1, 0.5};
  // The image has 120 x 80 = 9600 pixels. It is refused at a limit of 9599 and accepted at 9600,
  // so the limit itself is allowed.
  atTheLimit.maxMapPixels = 9600;
  EXPECT_TRUE(Run(atTheLimit)) << console;
}

TEST_F(PipelineTest, AMapWithoutFreeSpaceGivesAnEmptyNetworkAndAWarning) {
  ASSERT_TRUE(cv::imwrite("blocked.png", cv::Mat(30, 40, CV_8UC1, cv::Scalar(255))));
  // A map without free space is no failure: Run returns true with a network that is present but
  // holds no subareas.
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
  // Guards the subtraction below, which would wrap around for an output shorter than the line.
  ASSERT_GE(output.size(), line.size()) << output;
  EXPECT_EQ(output.substr(output.size() - line.size()), line) << output;
  // The first occurrence is also the one at the end, so the line appears exactly once.
  EXPECT_EQ(output.find(line), output.size() - line.size()) << output;
}

TEST_F(PipelineTest, SavesTheFourStageImagesWhenImagesExistsAndRewritesThemOnTheNextRun) {
  fs::create_directory("Images");
  const std::string twoRooms = WriteTwoRooms(20);
  ASSERT_TRUE(Run({twoRooms, 0.1, 0.5}));
  for (const char* file : kStageImageFiles) {
    // IMREAD_UNCHANGED keeps the stored type. The default mode converts to three channels, and the
    // type check would then pass for a grey image too.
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
  // This room ends at column 35, which is 3.5 m, or about 140 image columns against some 440
  // before. Narrower images thus prove that the old files were replaced, and the count of four
  // that none were added.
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
  // Comparing the whole listing catches any extra entry, including an "Images" directory made by
  // the pipeline itself.
  EXPECT_EQ(entries, (std::set<std::string>{"atlas.txt", "two_rooms.png"}));
}

TEST_F(PipelineTest, AnImagesEntryThatIsNoDirectoryIsLeftAloneAndTheNetworkBuilt) {
  { std::ofstream file("Images"); }
  ASSERT_TRUE(Run({WriteTwoRooms(20), 0.1, 0.5}));
  EXPECT_GT(report.keptCount, 1);
  EXPECT_TRUE(fs::is_regular_file("Images"));
  // The size is still zero, so nothing was written into the file that holds the directory's name.
  EXPECT_EQ(fs::file_size("Images"), 0u);
}

TEST_F(PipelineTest, DefaultMapGivesAConsistentReducedNetwork) {
  const fs::path map = fs::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png";
  // Skips instead of failing when the source tree lacks the map. The path is built from
  // ATLAS_SOURCE_DIR because the current directory is the test's temporary one.
  if (!fs::exists(map)) GTEST_SKIP() << "the default map " << map << " is not there";
  ASSERT_TRUE(Run({map.string(), 0.1, 0.5}));
  EXPECT_GT(report.keptCount, 0);
  ExpectNetworkInvariants(*network, report.generatedCount);
}

}  // namespace
}  // namespace atlas
