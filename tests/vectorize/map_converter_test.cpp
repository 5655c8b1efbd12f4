/*
 * Checks the way from a map image to its walls: the converter reads an image or a map YAML, keeps
 * one free region and returns wall segments, while an observer receives the progress texts. Tests
 * that go through the fixture's `Trace` also cover the console texts and the wall file, and those
 * that call `Convert` directly see the converter alone. Settings and `freeSpace` stay in the
 * converter between calls, and some tests rely on that. At scale 4.0 one wall unit is one pixel of
 * the map enlarged four times, so expected walls read as pixel positions.
 */
#include "vectorize/map_converter.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline/console_reporter.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tests/vectorize/map_files.h"
#include "vectorize/wall_file.h"

namespace atlas {
namespace {

using testing_support::ExampleMap;
using testing_support::FillBlock;
using testing_support::FilledMap;
using testing_support::ReadFile;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;
using testing_support::WritePng;

// Compared letter by letter with the output, so its spelling has to match what the reporter
// prints. It has no newline at the end, and the progress marks follow it directly when both
// streams are one.
const std::string kBanner = "\nStart Atlas Converter ( Ver. 7th December 2010 )\n\nNow Proccessing: ";

// A converter shown through the console texts, one text per stream, and traced as the pipeline
// traces a map: with the wall file written into the test's own directory.
class MapConverterTest : public testing::Test {
 protected:
  MapConverterTest() : converter(16, 0.8, 4.0) {}

  // If `TraceWalls` throws, neither `wallFileError` nor `*report` is touched, and both keep their
  // earlier values.
  std::vector<WallSegment> Trace(const std::string& file, ConvertReport* report = nullptr) {
    PipelineReport traced;
    std::vector<WallSegment> walls = TraceWalls(converter, file, console, WorkingDirectoryFiles(), traced);
    wallFileError = traced.wallFileError;
    if (report) *report = traced.conversion;
    return walls;
  }

  // Free pixels are the zeros of `freeSpace`, so they are counted as the total less the non-zero
  // ones.
  int FreePixels() const {
    return static_cast<int>(converter.freeSpace.total()) - cv::countNonZero(converter.freeSpace);
  }

  // The order of the members matters: the directory is entered before anything else is set up and
  // left last, and `console` needs `out` and `err` to exist before it. The converter is destroyed
  // before the console it may point to.
  ScopedWorkDir dir;
  std::ostringstream out;
  std::ostringstream err;
  ConsoleReporter console{out, err};
  MapConverter converter;
  std::string wallFileError;
};

// The converter prints 7 marks and one more for each outline chain: 7 for a uniform map, 8 for one
// region, 9 when an obstacle adds a second chain.
std::string Marks(int n) { return std::string(n, '*'); }

std::string Header() { return std::string(kWallFileComment) + "\n\nWalls{\n"; }

// Size and type come first because comparing images of different shapes throws. `countNonZero`
// takes one channel only, which suits these grey maps.
bool SameImage(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

TEST_F(MapConverterTest, FreeSpaceIsEmptyBeforeTheFirstConvert) { EXPECT_TRUE(converter.freeSpace.empty()); }

TEST_F(MapConverterTest, ExampleMapGivesItsEightWallsInOrder) {
  WritePng("example.png", ExampleMap());
  ConvertReport report;
  const std::vector<WallSegment> walls = Trace("example.png", &report);

  // The free block spans columns 5 to 44 and rows 5 to 34, which is 20 to 179 and 20 to 139 once
  // enlarged, and the outline lies one pixel outside it, at 19 and 180, 19 and 140. Corners are
  // cut 6 pixels from the angle, as from 174,19 to 180,25. The list runs backwards, so the piece
  // where tracing began, at 19,19, comes last.
  const std::vector<WallSegment> expected = {{19, 25, 19, 20},    {19, 134, 19, 25},    {25, 140, 19, 134},
                                             {174, 140, 25, 140}, {180, 134, 174, 140}, {180, 25, 180, 134},
                                             {174, 19, 180, 25},  {19, 19, 174, 19}};
  EXPECT_EQ(walls, expected);
  EXPECT_EQ(report.chainCount, 1);
  EXPECT_TRUE(wallFileError.empty());

  EXPECT_EQ(out.str(), kBanner + "Number of Generated Lines = 8\n\n");
  EXPECT_EQ(err.str(), Marks(8) + "\n\nConvert finish!\n");

  const std::string file = ReadFile(kWallFileName);
  EXPECT_EQ(file.rfind(Header(), 0), 0u);
  // In the file y points up, measured from the largest wall y, here 140: the first wall's 25 and
  // 20 become 115 and 120, and the top wall's 19 becomes 121.
  EXPECT_NE(file.find("Walls{\n\t19.0000, 115.0000, 19.0000, 120.0000;\n"), std::string::npos);
  EXPECT_NE(file.find("\t19.0000, 121.0000, 174.0000, 121.0000;\n}\n"), std::string::npos);
  // Nothing may follow the closing brace.
  EXPECT_EQ(file.size(), file.find("}\n") + 2);

  // `freeSpace` has the size of the map itself, 50 by 40, not of the enlarged image the walls are
  // traced on.
  cv::Mat expectedFree = FilledMap(50, 40, 255);
  FillBlock(expectedFree, 5, 5, 44, 34, 0);
  EXPECT_TRUE(SameImage(converter.freeSpace, expectedFree));
}

// Uses a converter of its own and captures the real process streams, since the fixture's string
// streams would not notice a direct write to stdout. The wall file is absent because `Convert`
// does not write it; `TraceWalls` does.
TEST(MapConverterConsole, WithoutAnObserverNothingIsWrittenAnywhere) {
  ScopedWorkDir dir;
  WritePng("example.png", ExampleMap());
  MapConverter converter(16, 0.8, 4.0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(converter.Convert("example.png").size(), 8u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(std::filesystem::exists(kWallFileName));
}

TEST_F(MapConverterTest, ConsoleStreamsInterleaveInTheOrderAUserSees) {
  WritePng("example.png", ExampleMap());
  // With one stream behind both outputs the order between them becomes visible, which the separate
  // streams of the other tests cannot show.
  std::ostringstream both;
  ConsoleReporter shared(both, both);
  converter.observer = &shared;
  converter.Convert("example.png");
  EXPECT_EQ(both.str(), kBanner + Marks(8) + "\n\nConvert finish!\nNumber of Generated Lines = 8\n\n");
}

TEST_F(MapConverterTest, AnImageAlreadyReadGivesTheWallsOfItsFileWithoutTheBanner) {
  WritePng("example.png", ExampleMap());
  const std::vector<WallSegment> fromFile = converter.Convert("example.png");
  // Cloned because assigning a cv::Mat shares its pixels, and the second conversion could
  // otherwise change both sides of the comparison.
  const cv::Mat freeFromFile = converter.freeSpace.clone();
  // Set only now, so that the first conversion leaves `out` and `err` empty.
  converter.observer = &console;
  const std::vector<WallSegment> fromImage = converter.Convert(LoadMap("example.png").grey);
  EXPECT_EQ(fromImage, fromFile);
  EXPECT_TRUE(SameImage(converter.freeSpace, freeFromFile));
  // Whoever read the image told the start; the converter tells only its own steps.
  EXPECT_EQ(out.str(), "Number of Generated Lines = 8\n\n");
  EXPECT_EQ(err.str(), Marks(8) + "\n\nConvert finish!\n");
}

// A scale given for images misplaced every wall of a map YAML read through Convert(mapFile).
TEST(MapConverterYaml, AMapYamlFileIsTracedAtItsResolutionWhateverScaleWasGiven) {
  ScopedWorkDir dir;
  WritePng("example.png", ExampleMap());
  // negate 1: the image's dark pixels, free in the project's convention, are free to map_server too.
  WriteFile("example.yaml", "image: example.png\nresolution: 0.05\nnegate: 1\n");
  MapConverter atResolution(16, 0.8, 0.05);
  const std::vector<WallSegment> expected = atResolution.Convert("example.png");
  // 0.0 and NaN are unusable scales for an image, yet they do no harm here: the file's resolution
  // of 0.05 replaces the given value before it is used, and stays in `converter.scale`.
  for (const double given : {0.1, 0.05, 0.0, std::nan("")}) {
    SCOPED_TRACE(given);
    MapConverter converter(16, 0.8, given);
    EXPECT_EQ(converter.Convert("example.yaml"), expected);
    EXPECT_EQ(converter.scale, 0.05);
  }
  // An image has no resolution of its own, so the same zero scale is refused.
  MapConverter unusable(16, 0.8, 0.0);
  EXPECT_THROW(unusable.Convert("example.png"), std::invalid_argument);
}

TEST_F(MapConverterTest, AnImageThatIsNotEightBitGreyIsRefusedBeforeAnyOutput) {
  converter.observer = &console;
  // An empty cv::Mat reports the same type as CV_8UC1, so a check of the type alone would let it
  // through.
  const cv::Mat images[] = {cv::Mat(), cv::Mat(40, 50, CV_8UC3, cv::Scalar::all(0)),
                            cv::Mat(40, 50, CV_16UC1, cv::Scalar::all(0))};
  for (const cv::Mat& image : images) {
    SCOPED_TRACE(image.type());
    EXPECT_THROW(converter.Convert(image.clone()), std::invalid_argument);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(converter.freeSpace.empty());
  }
}

TEST_F(MapConverterTest, ScaleSetsTheWallUnitAtAQuarterPixel) {
  WritePng("example.png", ExampleMap());
  converter.scale = 0.1;
  const std::vector<WallSegment> walls = Trace("example.png");
  ASSERT_EQ(walls.size(), 8u);
  // A pixel is 0.1 wide and is enlarged four times, so a wall unit is 0.025, and the start 19, 25
  // of the example becomes 0.475, 0.625.
  EXPECT_DOUBLE_EQ(walls[0].start.x, 19 * 0.025);
  EXPECT_DOUBLE_EQ(walls[0].start.y, 25 * 0.025);
  EXPECT_DOUBLE_EQ(walls[0].End().y, 20 * 0.025);
}

TEST_F(MapConverterTest, GreyTwentyIsFreeAndTwentyOneBlocked) {
  cv::Mat map = FilledMap(30, 20, 255);
  FillBlock(map, 2, 2, 9, 9, 20);     // 64 pixels, free
  FillBlock(map, 10, 2, 27, 17, 21);  // larger but blocked; it would join the first if free
  WritePng("grey.png", map);
  Trace("grey.png");
  cv::Mat expected = FilledMap(30, 20, 255);
  // The kept region is written as 0 although its grey was 20: `freeSpace` holds just 0 and 255.
  FillBlock(expected, 2, 2, 9, 9, 0);
  EXPECT_TRUE(SameImage(converter.freeSpace, expected));
}

TEST_F(MapConverterTest, ColourMapIsReadAsGrey) {
  cv::Mat map(40, 50, CV_8UC3, cv::Scalar(255, 255, 255));
  // The weights for blue, green and red give 0.114 * 5 + 0.587 * 10 + 0.299 * 15 = 10.9, rounded
  // to 11 and below the limit of 20. The block has the place and size of the example's, hence the
  // same 8 walls.
  map(cv::Rect(5, 5, 40, 30)).setTo(cv::Scalar(5, 10, 15));  // grey 11
  WritePng("colour.png", map);
  EXPECT_EQ(Trace("colour.png").size(), 8u);
  EXPECT_EQ(FreePixels(), 40 * 30);
}

struct RegionCase {
  const char* name;
  int secondRight;  // last column of the second block, which touches the first only at a corner
  int keptLeft, keptRight, keptTop, keptBottom;
};

class CornerTouchingRegions : public MapConverterTest, public testing::WithParamInterface<RegionCase> {};

// The blocks meet at pixels 5,5 and 6,6 by a corner, which does not join them; if it did, both
// would survive as one region. With `secondRight` 9 both have 16 pixels and the first wins, with
// 10 the second has 20 and wins.
TEST_P(CornerTouchingRegions, OnlyTheLargerOrFirstSurvives) {
  const RegionCase& c = GetParam();
  cv::Mat map = FilledMap(20, 20, 255);
  FillBlock(map, 2, 2, 5, 5, 0);
  FillBlock(map, 6, 6, c.secondRight, 9, 0);
  WritePng("corner.png", map);
  Trace("corner.png");
  cv::Mat expected = FilledMap(20, 20, 255);
  // `FillBlock` takes left, top, right, bottom, while the case lists left, right, top, bottom.
  FillBlock(expected, c.keptLeft, c.keptTop, c.keptRight, c.keptBottom, 0);
  EXPECT_TRUE(SameImage(converter.freeSpace, expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, CornerTouchingRegions,
                         testing::Values(RegionCase{"EqualSizesKeepTheFirstInRasterOrder", 9, 2, 5, 2, 5},
                                         RegionCase{"LargerLaterRegionWins", 10, 6, 10, 6, 9}),
                         [](const testing::TestParamInfo<RegionCase>& instance) { return instance.param.name; });

TEST_F(MapConverterTest, EnclosedObstacleWallsComeFirst) {
  cv::Mat map = FilledMap(40, 40, 255);
  FillBlock(map, 3, 3, 36, 36, 0);
  FillBlock(map, 15, 15, 24, 24, 255);
  WritePng("obstacle.png", map);
  // Keeps one wall unit equal to one enlarged pixel, which the bounds 60 to 99 below depend on.
  converter.scale = 4.0;
  ConvertReport report;
  const std::vector<WallSegment> walls = Trace("obstacle.png", &report);
  ASSERT_EQ(report.chainCount, 2);
  EXPECT_EQ(err.str(), Marks(9) + "\n\nConvert finish!\n");

  // The obstacle's outline lies on enlarged pixels 60 to 99; the outer one on 11 and 148.
  const auto onObstacle = [](const WallSegment& w) {
    const Vec2 e = w.End();
    return w.start.x >= 60 && w.start.x <= 99 && w.start.y >= 60 && w.start.y <= 99 && e.x >= 60 && e.x <= 99 &&
           e.y >= 60 && e.y <= 99;
  };
  // Counts the obstacle walls at the front of the list; the loop after it then requires that none
  // appears later. The outer outline is met first from the top, and the reversed order puts it
  // last. A square needs at least 4 walls, so both groups must reach that.
  int obstacleWalls = 0;
  while (obstacleWalls < static_cast<int>(walls.size()) && onObstacle(walls[obstacleWalls])) ++obstacleWalls;
  EXPECT_GE(obstacleWalls, 4);
  for (int i = obstacleWalls; i < static_cast<int>(walls.size()); ++i) EXPECT_FALSE(onObstacle(walls[i])) << i;
  EXPECT_GE(static_cast<int>(walls.size()) - obstacleWalls, 4);
}

TEST_F(MapConverterTest, SecondConvertReplacesFreeSpaceAndWallFile) {
  WritePng("example.png", ExampleMap());
  Trace("example.png");
  cv::Mat small = FilledMap(12, 10, 255);
  FillBlock(small, 2, 2, 8, 6, 0);
  WritePng("small.png", small);
  converter.scale = 0.1;
  const std::vector<WallSegment> walls = Trace("small.png");

  cv::Mat expected = FilledMap(12, 10, 255);
  FillBlock(expected, 2, 2, 8, 6, 0);
  EXPECT_TRUE(SameImage(converter.freeSpace, expected));
  const std::string file = ReadFile(kWallFileName);
  // Each wall ends in one semicolon, so the count shows that the file was replaced and not
  // appended to.
  EXPECT_EQ(static_cast<size_t>(std::count(file.begin(), file.end(), ';')), walls.size());
  // The example's right side lies at x 180, a number the small map cannot reach: at scale 0.1 its
  // 12 columns are 1.2 wide.
  EXPECT_EQ(file.find("180.0000"), std::string::npos);
}

struct UniformCase {
  const char* name;
  int grey;
  int freePixels;
};

class UniformMap : public MapConverterTest, public testing::WithParamInterface<UniformCase> {};

// An outline needs free and blocked pixels side by side, and a uniform map has none, not even at
// the image's edge when all 16 * 12 = 192 pixels are free. The wall file is still written, with an
// empty list.
TEST_P(UniformMap, GivesNoWallsAndAnEmptyWallFile) {
  WritePng("uniform.png", FilledMap(16, 12, GetParam().grey));
  EXPECT_TRUE(Trace("uniform.png").empty());
  EXPECT_EQ(FreePixels(), GetParam().freePixels);
  EXPECT_EQ(out.str(), kBanner + "Number of Generated Lines = 0\n\n");
  EXPECT_EQ(err.str(), Marks(7) + "\n\nConvert finish!\n");
  EXPECT_EQ(ReadFile(kWallFileName), Header() + "}\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, UniformMap,
                         testing::Values(UniformCase{"AllBlocked", 255, 0}, UniformCase{"AllFree", 0, 16 * 12}),
                         [](const testing::TestParamInfo<UniformCase>& instance) { return instance.param.name; });

// A damaged PNG: a noisy image (which does not compress away) cut in half.
void WriteTruncatedPng(const std::string& file) {
  cv::Mat noise(200, 300, CV_8UC1);
  // The fixed seed gives the same bytes in every run. The upper bound 256 is exclusive, so greys
  // go from 0 to 255.
  cv::RNG rng(7);
  rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
  std::vector<uchar> bytes;
  // ASSERT_TRUE needs a function returning void, and a failure here leaves this helper but not the
  // calling test.
  ASSERT_TRUE(cv::imencode(".png", noise, bytes));
  bytes.resize(bytes.size() / 2);
  WriteFile(file, std::string(bytes.begin(), bytes.end()));
}

TEST_F(MapConverterTest, UnreadableImageStopsBeforeAnythingChanges) {
  WritePng("example.png", ExampleMap());
  Trace("example.png");
  // A deep copy, so that a change made in place would show.
  const cv::Mat freeBefore = converter.freeSpace.clone();
  const std::string fileBefore = ReadFile(kWallFileName);

  WriteFile("text.png", "not an image\n");
  WriteFile("empty.png", "");
  WriteTruncatedPng("truncated.png");
  std::filesystem::create_directory("folder.png");
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {{"missing.png", "no such file"},
               {"text.png", "not a readable image"},
               {"empty.png", "empty file"},
               {"truncated.png", "not a readable image"},
               {"folder.png", "is a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    out.str("");
    err.str("");
    try {
      // Reached without an exception, the next line fails the test. An exception of another type
      // is not caught here and fails it as well.
      Trace(c.file);
      ADD_FAILURE() << "no MapLoadError";
    } catch (const MapLoadError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("cannot read map image \"") + c.file + "\": " + c.reason);
      EXPECT_EQ(e.File(), c.file);
    }
    // The start is announced before the image is read, so the banner appears even for a file that
    // is missing, and nothing comes after it.
    EXPECT_EQ(out.str(), kBanner);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(SameImage(converter.freeSpace, freeBefore));
    EXPECT_EQ(ReadFile(kWallFileName), fileBefore);
  }
}

TEST_F(MapConverterTest, UnwritableWallFileStillGivesTheWalls) {
  WritePng("example.png", ExampleMap());
  // A directory under the wall file's name makes opening it fail with EISDIR, even for a user whom
  // file permissions would not stop.
  std::filesystem::create_directory(kWallFileName);
  ConvertReport report;
  EXPECT_EQ(Trace("example.png", &report).size(), 8u);
  EXPECT_EQ(wallFileError, std::strerror(EISDIR));
  // The failure is one more line after the usual texts, and it neither throws nor costs the caller
  // the walls.
  EXPECT_EQ(err.str(),
            Marks(8) + "\n\nConvert finish!\ncannot write wall file \"atlas.txt\": " + std::strerror(EISDIR) + "\n");
  EXPECT_EQ(out.str(), kBanner + "Number of Generated Lines = 8\n\n");
}

struct SettingsCase {
  const char* name;
  int turnWindow;
  double cornerCosine;
  double scale;
};

class UnusableSettings : public MapConverterTest, public testing::WithParamInterface<SettingsCase> {};

// The image is a good one, so the settings are the sole cause of the refusal. Unlike an unreadable
// image, they are checked before the banner. NaN has cases of its own because every ordered
// comparison with it is false, so a test such as `scale <= 0` would not catch it.
TEST_P(UnusableSettings, AreRejectedBeforeAnyOutput) {
  WritePng("example.png", ExampleMap());
  converter.turnWindow = GetParam().turnWindow;
  converter.cornerCosine = GetParam().cornerCosine;
  converter.scale = GetParam().scale;
  EXPECT_THROW(Trace("example.png"), std::invalid_argument);
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(std::filesystem::exists(kWallFileName));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableSettings,
                         testing::Values(SettingsCase{"ZeroScale", 16, 0.8, 0.0},
                                         SettingsCase{"NegativeScale", 16, 0.8, -0.1},
                                         SettingsCase{"NanScale", 16, 0.8, std::nan("")},
                                         SettingsCase{"InfiniteScale", 16, 0.8, HUGE_VAL},
                                         SettingsCase{"ZeroTurnWindow", 0, 0.8, 0.1},
                                         SettingsCase{"NanCornerCosine", 16, std::nan(""), 0.1}),
                         [](const testing::TestParamInfo<SettingsCase>& instance) { return instance.param.name; });

}  // namespace
}  // namespace atlas
