/*
 * Drives LoadMap end to end: a test writes small images and YAML files into its own working
 * directory, loads them by relative or absolute name, and checks pixels, metadata or the exact
 * refusal text. Successful loads are compared through FirstRow, with PixelRow building the input
 * shades. Refusals go through LoadFailure, which turns a MapLoadError into its message so that
 * tables of cases can compare whole strings. Fixtures derived from MapLoaderTest lay out their
 * files in SetUp, before the test body runs. The working directory and HOME are process-wide
 * state, so these tests must not share a process with threads that depend on either.
 */
#include "mapio/map_loader.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/mapio/hostile_files.h"
#include "tests/vectorize/map_files.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Reads row 0 alone, and at<std::uint8_t> requires an 8-bit single-channel image; another type
// would give wrong values or an assertion. The shades come back as ints, so a failed EXPECT_EQ
// prints numbers rather than characters.
std::vector<int> FirstRow(const cv::Mat& image) {
  std::vector<int> row;
  row.reserve(image.cols);
  for (int c = 0; c < image.cols; ++c) row.push_back(image.at<std::uint8_t>(0, c));
  return row;
}

// One row of pixels, each given by its channels in the decoder's order (B, G, R, A).
cv::Mat PixelRow(const std::vector<std::vector<int>>& pixels, int depth) {
  // The first pixel sets the channel count for the whole row, so `pixels` must not be empty and
  // each pixel needs at least that many values.
  const int channels = static_cast<int>(pixels.front().size());
  // Any depth other than CV_16U is filled through 8-bit pointers below, so callers pass CV_8U or
  // CV_16U only.
  cv::Mat row(1, static_cast<int>(pixels.size()), CV_MAKETYPE(depth, channels));
  for (int c = 0; c < row.cols; ++c) {
    for (int k = 0; k < channels; ++k) {
      if (depth == CV_16U) {
        // Channels are interleaved: with 4 channels, pixel 2's alpha (k = 3) is at index 2 * 4 + 3
        // = 11.
        row.ptr<std::uint16_t>(0)[c * channels + k] = static_cast<std::uint16_t>(pixels[c][k]);
      } else {
        row.ptr<std::uint8_t>(0)[c * channels + k] = static_cast<std::uint8_t>(pixels[c][k]);
      }
    }
  }
  return row;
}

// HOME for one test, restored afterwards; nullopt unsets it.
class ScopedHome {
 public:
  // The old value is copied into a std::string before HOME changes, because the pointer from
  // getenv may be invalidated by the setenv or unsetenv that follows.
  explicit ScopedHome(const std::optional<std::string>& home) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    if (home) {
      ::setenv("HOME", home->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  // Restores both states: a HOME that was set gets its old text back, and one that was unset is
  // unset again rather than left as an empty string.
  ~ScopedHome() {
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  // nullopt means HOME was not set at construction, which differs from set but empty.
  std::optional<std::string> old_;
};

// What LoadMap throws for `path`, or "" when it loads.
std::string LoadFailure(const std::string& path, const MapLoadOptions& options = {}) {
  // Only MapLoadError becomes a message. Any other exception passes through and fails the test, so
  // a case cannot pass on an error of the wrong type.
  try {
    LoadMap(path, options);
  } catch (const MapLoadError& e) {
    return e.what();
  }
  return "";
}

// googletest builds a new fixture object for each test, so each gets a fresh `dir` and files of
// one test are not seen by the next. Relative names in the tests resolve under dir.Path().
class MapLoaderTest : public testing::Test {
 protected:
  ScopedWorkDir dir;
};

// One row of input pixels with the two rows LoadMap must make of them. `name` becomes part of the
// googletest name, so it must be unique in the list and hold only letters, digits and underscores.
struct ShadeCase {
  const char* name;
  // CV_8U or CV_16U, handed to PixelRow.
  int depth;
  std::vector<std::vector<int>> pixels;
  const char* fields;  // YAML lines after image and resolution
  // Expected LoadedMap::grey, one value per pixel: 0 free, 128 unknown, 255 occupied in trinary
  // and scale modes, and the shade itself in raw mode.
  std::vector<int> grey;
  // Expected LoadedMap::windowGrey. It differs from `grey` only in the graded scale case: shade
  // 140 is 128 in `grey` but v = 62 here, stored as 159, since 159 * 100 / 255 is 62.35 while 158
  // gives 61.96 and would fall to 61.
  std::vector<int> windowGrey;
};

class MapYamlShades : public MapLoaderTest, public testing::WithParamInterface<ShadeCase> {};

// Each case goes through a real PNG and YAML, so decoding is covered along with the
// classification. With `negate: 1` p becomes shade / 255: 49 gives 0.192 and is free, 50 gives
// 0.19608 and is already unknown, 165 gives 0.647 and stays unknown, 166 gives 0.651 and is
// occupied.
TEST_P(MapYamlShades, BecomeFreeOccupiedUnknownOrGraded) {
  const ShadeCase& c = GetParam();
  WritePng("shades.png", PixelRow(c.pixels, c.depth));
  // `fields` is appended as it stands, so each of its lines has to end with a newline; an empty
  // string leaves mode, negate and both thresholds at their defaults.
  WriteFile("shades.yaml", std::string("image: shades.png\nresolution: 0.05\n") + c.fields);
  const LoadedMap map = LoadMap("shades.yaml");
  EXPECT_EQ(FirstRow(map.grey), c.grey);
  EXPECT_EQ(FirstRow(map.windowGrey), c.windowGrey);
  // The type is checked for 16-bit, colour and alpha inputs too: whatever the image held, both
  // results are 8-bit with one channel.
  EXPECT_EQ(map.grey.type(), CV_8UC1);
  EXPECT_EQ(map.windowGrey.type(), CV_8UC1);
}

// p = (255 - shade) / 255; free below free_thresh, occupied above occupied_thresh.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapYamlShades,
    testing::Values(
        // 206: p 0.192 free; 205: p 0.196078 just above 0.196; 90: p 0.647; 89: p 0.651.
        ShadeCase{"TrinaryDefaults", CV_8U, {{254}, {206}, {205}, {90}, {89}, {0}}, "",
                  {0, 0, 128, 128, 255, 255}, {0, 0, 128, 128, 255, 255}},
        // 204 gives p = 0.2 and 102 gives p = 0.6 exactly: neither free nor occupied.
        ShadeCase{"TrinaryAtTheThresholds", CV_8U, {{205}, {204}, {102}, {101}},
                  "free_thresh: 0.2\noccupied_thresh: 0.6\n", {0, 128, 128, 255}, {0, 128, 128, 255}},
        ShadeCase{"NegateTurnsDarkToFree", CV_8U, {{0}, {49}, {50}, {165}, {166}}, "negate: 1\n",
                  {0, 0, 128, 128, 255}, {0, 0, 128, 128, 255}},
        // Between the thresholds v = 99 (p - 0.2) / 0.4 as the smallest grey whose cell is v:
        // p 0.2 -> 0 -> 0; 140: p 0.451 -> 62 -> 159; p 0.6 -> 99 -> 253.
        ShadeCase{"ScaleGradesBetweenTheThresholds", CV_8U, {{255}, {205}, {204}, {140}, {102}, {101}},
                  "mode: scale\nfree_thresh: 0.2\noccupied_thresh: 0.6\n", {0, 0, 128, 128, 128, 255},
                  {0, 0, 0, 159, 253, 255}},
        ShadeCase{"ScaleTakesAnyTransparencyAsUnknown", CV_8U,
                  {{255, 255, 255, 255}, {255, 255, 255, 254}, {0, 0, 0, 0}, {0, 0, 0, 255}}, "mode: scale\n",
                  {0, 128, 128, 255}, {0, 128, 128, 255}},
        // Transparent white averages to 191.25 (p 0.25, unknown); opaque black to 63.75 (occupied).
        ShadeCase{"TrinaryAveragesAlphaWithTheColours", CV_8U,
                  {{255, 255, 255, 255}, {255, 255, 255, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}}, "mode: trinary\n",
                  {0, 128, 255, 255}, {0, 128, 255, 255}},
        ShadeCase{"RawKeepsTheShade", CV_8U, {{0}, {20}, {21}, {100}, {255}}, "mode: raw\n", {0, 20, 21, 100, 255},
                  {0, 20, 21, 100, 255}},
        ShadeCase{"RawIgnoresNegateAndAlpha", CV_8U, {{10, 10, 10, 0}, {200, 100, 0, 255}}, "mode: raw\nnegate: 1\n",
                  {10, 100}, {10, 100}},
        // Yellow (B 0, G 255, R 255) averages to 170, p 0.333: unknown, though its luma 225 is light.
        ShadeCase{"ColourShadeIsTheMeanOfTheChannels", CV_8U, {{0, 255, 255}, {255, 0, 0}, {255, 255, 255}}, "",
                  {128, 255, 0}, {128, 255, 0}},
        ShadeCase{"SixteenBitSamplesScaleToEight", CV_16U, {{65535}, {205 * 257}, {0}}, "", {0, 128, 255},
                  {0, 128, 255}}),
    [](const testing::TestParamInfo<ShadeCase>& instance) { return instance.param.name; });

// A grey image goes through a table of its shades; the same shades as three equal channels go
// through the general path, and every shade must come out alike in every mode.
TEST_F(MapLoaderTest, GreyShadesLoadAsTheirThreeChannelCopies) {
  // All 256 shades in one row, so the comparison leaves out no entry of an 8-bit table.
  cv::Mat grey(1, 256, CV_8UC1);
  for (int shade = 0; shade < 256; ++shade) grey.at<std::uint8_t>(shade) = static_cast<std::uint8_t>(shade);
  cv::Mat colour;
  // Three equal channels have the shade itself as their mean, so both files describe the same map
  // and any difference comes from the path taken.
  cv::merge(std::vector<cv::Mat>{grey, grey, grey}, colour);
  WritePng("grey.png", grey);
  WritePng("colour.png", colour);
  // Covers the default trinary mode, negate, scale with given and with default thresholds, and
  // raw. Agreement alone says nothing about the values being right; those are pinned by the
  // ShadeCase list.
  for (const char* fields : {"", "negate: 1\n", "mode: scale\nfree_thresh: 0.2\noccupied_thresh: 0.6\n",
                             "mode: scale\nnegate: 1\n", "mode: raw\n"}) {
    SCOPED_TRACE(fields);
    WriteFile("grey.yaml", std::string("image: grey.png\nresolution: 0.05\n") + fields);
    WriteFile("colour.yaml", std::string("image: colour.png\nresolution: 0.05\n") + fields);
    const LoadedMap fromGrey = LoadMap("grey.yaml");
    const LoadedMap fromColour = LoadMap("colour.yaml");
    EXPECT_EQ(FirstRow(fromGrey.grey), FirstRow(fromColour.grey));
    EXPECT_EQ(FirstRow(fromGrey.windowGrey), FirstRow(fromColour.windowGrey));
  }
}

// Without a YAML there are no thresholds to apply, so the pixels stay as decoded. The colour shade
// therefore depends on the route: yellow is 225 here, but 170 before classification when the same
// image is named by a YAML.
TEST_F(MapLoaderTest, PlainImageIsReadAsTheImageLibrarysGreyWithoutMetadata) {
  WritePng("colour.png", PixelRow({{0, 255, 255}, {255, 0, 0}, {17, 17, 17}}, CV_8U));
  const LoadedMap map = LoadMap("colour.png");
  const cv::Mat expected = cv::imread("colour.png", cv::IMREAD_GRAYSCALE);
  EXPECT_EQ(FirstRow(map.grey), FirstRow(expected));
  EXPECT_EQ(FirstRow(map.grey)[0], 225);  // weighted luma, not the mean 170
  // Equal data pointers mean that both matrices share one pixel buffer for a plain image, so
  // writing into one would change the other.
  EXPECT_EQ(map.windowGrey.data, map.grey.data);
  EXPECT_FALSE(map.metadata.fromYaml);
  // Zero stands for an unknown scale. It cannot be confused with a YAML's value, as a resolution
  // of 0 is refused there.
  EXPECT_EQ(map.metadata.resolution, 0.0);
  EXPECT_EQ(map.metadata.imageFile, "colour.png");
}

// Also covers how a YAML is recognised: `.yml` and upper-case `.YAML` both take the YAML route.
// The unknown `extra_field` must be passed over without an error.
TEST_F(MapLoaderTest, YamlFieldsBecomeMetadataAndAbsentOnesTheirDefaults) {
  WritePng("map.png", FilledMap(4, 3, 254));
  WriteFile("full.yml", "image: map.png\nresolution: 0.025\norigin: [-1.5, 2.25, 0.5]\nnegate: 1\n"
                        "occupied_thresh: 0.9\nfree_thresh: 0.1\nmode: scale\nextra_field: ignored\n");
  const MapMetadata full = LoadMap("full.yml").metadata;
  EXPECT_TRUE(full.fromYaml);
  // Exact comparison of doubles is sound here, as the decimal text in the YAML and the literal in
  // the test round to the same double.
  EXPECT_EQ(full.resolution, 0.025);
  EXPECT_EQ(full.originX, -1.5);
  EXPECT_EQ(full.originY, 2.25);
  EXPECT_EQ(full.originYaw, 0.5);
  EXPECT_TRUE(full.negate);
  EXPECT_EQ(full.occupiedThresh, 0.9);
  EXPECT_EQ(full.freeThresh, 0.1);
  EXPECT_EQ(full.mode, MapMode::Scale);
  EXPECT_EQ(full.imageFile, "map.png");

  // Only the two required fields, so each remaining value must come from the defaults.
  WriteFile("bare.YAML", "image: map.png\nresolution: 1\n");
  const LoadedMap bare = LoadMap("bare.YAML");
  EXPECT_EQ(bare.metadata.originX, 0.0);
  EXPECT_EQ(bare.metadata.originY, 0.0);
  EXPECT_EQ(bare.metadata.originYaw, 0.0);
  EXPECT_FALSE(bare.metadata.negate);
  EXPECT_EQ(bare.metadata.occupiedThresh, 0.65);
  EXPECT_EQ(bare.metadata.freeThresh, 0.196);
  EXPECT_EQ(bare.metadata.mode, MapMode::Trinary);
  EXPECT_EQ(bare.grey.size(), cv::Size(4, 3));
  // Shade 254 gives p = 1 / 255 = 0.004, below the default 0.196, so every cell is free and no
  // pixel is non-zero.
  EXPECT_EQ(cv::countNonZero(bare.grey), 0);
}

// The two images differ in width, 2 and 3 columns, so the column count shows which file was
// opened, independently of the path reported in imageFile.
TEST_F(MapLoaderTest, ImagePathIsRelativeToTheYamlAbsoluteOrFromHome) {
  fs::create_directories("maps/sub");
  fs::create_directories("home/robot");
  WritePng("maps/map.png", FilledMap(2, 2, 0));
  WritePng("home/robot/map.png", FilledMap(3, 2, 0));
  const std::string root = dir.Path().string();
  // Must be set before the loads below, since the tilde case resolves against HOME at load time.
  const ScopedHome home(root + "/home/robot");
  const struct {
    std::string image;
    std::string yaml;
    // The expected path is the YAML's folder joined with the image name and not normalised:
    // `../map.png` seen from maps/sub stays `maps/sub/../map.png`.
    std::string imageFile;
    int columns;
  } cases[] = {{"map.png", "maps/m.yaml", "maps/map.png", 2},
               {"../map.png", "maps/sub/m.yaml", "maps/sub/../map.png", 2},
               {"map.png", root + "/maps/abs.yaml", root + "/maps/map.png", 2},
               {root + "/home/robot/map.png", "maps/sub/absolute.yaml", root + "/home/robot/map.png", 3},
               {"~/map.png", "maps/sub/tilde.yaml", root + "/home/robot/map.png", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaml);
    WriteFile(c.yaml, "image: " + c.image + "\nresolution: 0.1\n");
    const LoadedMap map = LoadMap(c.yaml);
    EXPECT_EQ(map.metadata.imageFile, c.imageFile);
    EXPECT_EQ(map.grey.cols, c.columns);
  }
}

// The message quotes the name as written in the YAML, unexpanded. No image exists in this test, so
// the missing HOME has to be reported rather than a missing file.
TEST_F(MapLoaderTest, TildeWithoutHomeIsRefused) {
  const ScopedHome home(std::nullopt);
  WriteFile("m.yaml", "image: ~/map.png\nresolution: 0.1\n");
  EXPECT_EQ(LoadFailure("m.yaml"),
            "cannot read map YAML \"m.yaml\": field \"image\": \"~/map.png\" starts with ~, but HOME is not set");
}

// Puts a readable map.png beside image files that each fail for a different reason, so a case on
// another field has a valid image and can fail only on the field it is about.
class MapYamlErrors : public MapLoaderTest {
 protected:
  void SetUp() override {
    WritePng("map.png", FilledMap(4, 3, 0));
    WriteFile("text.pgm", "not an image\n");
    fs::create_directory("folder.pgm");
    MakeFifo("fifo.pgm");
    // 100000 x 100000 is 10^10 pixels, over the limit of 2^28 = 268435456. Only a header is
    // written, so the size must be refused before any pixel data is needed.
    WriteFile("huge.png", PngHeaderOnly(100000, 100000));
  }
};

// Compares whole messages, so changing the wording in the loader means changing this table. Some
// cases pin rules that are easy to miss: `free_thresh: 0.7` alone is checked against the default
// occupied_thresh of 0.65, equal thresholds are refused, `negate: yes` is no substitute for 1, and
// a repeated field is refused even when both values agree.
TEST_F(MapYamlErrors, NameTheFileTheFieldAndTheReason) {
  // Building blocks for the cases. Each ends with a newline, so they can be joined in any order;
  // leaving one out makes the missing-field cases.
  const std::string image = "image: map.png\n";
  const std::string resolution = "resolution: 0.05\n";
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {image + "resolution: [0.05\n", "not valid YAML at line 3, column 1: end of sequence flow not found"},
      {"- image\n- resolution\n", "not a map YAML: expected fields such as \"image\" and \"resolution\""},
      {image, "field \"resolution\": is missing"},
      {image + "resolution: fine\n", "field \"resolution\": must be a finite number of metres per pixel above 0, not \"fine\""},
      {image + "resolution:\n", "field \"resolution\": must be a finite number of metres per pixel above 0, not no value"},
      {image + "resolution: [1]\n", "field \"resolution\": must be a finite number of metres per pixel above 0, not a list"},
      {image + "resolution: 0\n", "field \"resolution\": must be a finite number of metres per pixel above 0, not \"0\""},
      {image + "resolution: -0.05\n", "field \"resolution\": must be a finite number of metres per pixel above 0, not \"-0.05\""},
      {image + "resolution: .inf\n", "field \"resolution\": must be a finite number of metres per pixel above 0, not \".inf\""},
      {image + "resolution: .nan\n", "field \"resolution\": must be a finite number of metres per pixel above 0, not \".nan\""},
      {image + "resolution: 1e-300\n", "field \"resolution\": must be from 1e-60 to 1e+60 metres per pixel, not 1e-300"},
      {image + "resolution: 2e60\n", "field \"resolution\": must be from 1e-60 to 1e+60 metres per pixel, not 2e+60"},
      {image + resolution + "occupied_thresh: 1.5\n", "field \"occupied_thresh\": must be a number from 0 to 1, not \"1.5\""},
      {image + resolution + "free_thresh: -0.1\n", "field \"free_thresh\": must be a number from 0 to 1, not \"-0.1\""},
      {image + resolution + "free_thresh: high\n", "field \"free_thresh\": must be a number from 0 to 1, not \"high\""},
      {image + resolution + "free_thresh: 0.7\n", "field \"free_thresh\": must be below occupied_thresh (0.7 is not below 0.65)"},
      {image + resolution + "free_thresh: 0.5\noccupied_thresh: 0.5\n",
       "field \"free_thresh\": must be below occupied_thresh (0.5 is not below 0.5)"},
      {image + resolution + "mode: fancy\n", "field \"mode\": must be trinary, scale or raw, not \"fancy\""},
      {image + resolution + "negate: 2\n", "field \"negate\": must be 0 or 1, not \"2\""},
      {image + resolution + "negate: yes\n", "field \"negate\": must be 0 or 1, not \"yes\""},
      {image + resolution + "origin: [1, 2]\n", "field \"origin\": must be three finite numbers [x, y, yaw]"},
      {image + resolution + "origin: [1, 2, east]\n", "field \"origin\": must be three finite numbers [x, y, yaw]"},
      {image + resolution + "origin: [1, .inf, 0]\n", "field \"origin\": must be three finite numbers [x, y, yaw]"},
      {image + resolution + "origin: 5\n", "field \"origin\": must be three finite numbers [x, y, yaw]"},
      {resolution, "field \"image\": is missing"},
      {"image: \"map.png\\0.txt\"\n" + resolution, "field \"image\": holds a NUL character, which no file name can"},
      {image + resolution + "resolution: 1\n", "field \"resolution\": is given more than once"},
      {image + resolution + image, "field \"image\": is given more than once"},
      {"image: ''\n" + resolution, "field \"image\": must name an image file, not \"\""},
      {"image: [map.png]\n" + resolution, "field \"image\": must name an image file, not a list"},
      {"image: http://example.com/map.png\n" + resolution,
       "field \"image\": \"http://example.com/map.png\" is a URL; only local files are read"},
      {"image: file:///tmp/map.png\n" + resolution, "field \"image\": \"file:///tmp/map.png\" is a URL; only local files are read"},
      {"image: package://maps/map.png\n" + resolution,
       "field \"image\": \"package://maps/map.png\" is a URL; only local files are read"},
      {"image: nothere.pgm\n" + resolution, "field \"image\": \"nothere.pgm\": no such file"},
      {"image: text.pgm\n" + resolution, "field \"image\": \"text.pgm\": not a readable image"},
      {"image: folder.pgm\n" + resolution, "field \"image\": \"folder.pgm\": is a directory"},
      {"image: fifo.pgm\n" + resolution, "field \"image\": \"fifo.pgm\": is a FIFO, not a regular file"},
      {"image: huge.png\n" + resolution,
       "field \"image\": \"huge.png\": image of 100000 x 100000 pixels is larger than the limit of 268435456 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case overwrites the same m.yaml, which keeps the message prefix constant; the trace
    // shows the YAML text of the case that failed.
    WriteFile("m.yaml", c.text);
    EXPECT_EQ(LoadFailure("m.yaml"), "cannot read map YAML \"m.yaml\": " + c.reason);
  }
}

// Files that are no map, as a plain image and as a map YAML: each refused with its reason, none
// read past its header, nothing blocks.
class HostileFiles : public MapLoaderTest {
 protected:
  void SetUp() override {
    WriteFile("empty.png", "");
    WriteFile("empty.yaml", "");
    // Valid YAML of 32 bytes followed by 1048576 comment characters, 1048608 bytes in all, so its
    // size is the only ground for refusing it.
    WriteFile("long.yaml", "image: map.png\nresolution: 0.05\n" + std::string(1 << 20, '#'));
    WriteFile("text.png", "not an image\n");
    fs::create_directory("folder.png");
    fs::create_directory("folder.yaml");
    // Opening a FIFO for reading normally blocks until a writer appears, so the loader has to look
    // at the kind of file first; otherwise this test would hang instead of failing.
    MakeFifo("fifo.png");
    MakeFifo("fifo.yaml");
    MakeSocket("socket.png");
    WriteFile("huge.png", PngHeaderOnly(100000, 100000));
    // 50000 x 50000 is 2.5 * 10^9, more than a signed 32-bit integer holds (2147483647), so a
    // product taken in int would overflow.
    WriteFile("wide.png", PngHeaderOnly(50000, 50000));
    WriteFile("huge.pgm", PgmHeaderOnly(100000, 100000));
    // Each side fits in 64 bits but the product, about 10^34, does not, so the limit must be
    // checked without relying on a plain 64-bit multiplication.
    WriteFile("endless.pgm", PgmHeaderOnly(99999999999999999ull, 99999999999999999ull));
    // A negative height in a BMP header marks rows stored from the top down. The size counts by
    // its absolute value, and the message shows 100000 without the sign.
    WriteFile("huge.bmp", BmpHeaderOnly(100000, -100000));
    // 65535 is the largest side that JPEG's 16-bit size fields can hold.
    WriteFile("huge.jpg", JpegHeaderOnly(65535, 65535));
    WriteFile("huge.tif", TiffHeaderOnly(100000, 100000));
    WriteFile("huge.webp", WebpHeaderOnly(1 << 24, 1 << 24));
    // A million pixels is well within the limit, so this file and the next get past the size check
    // and are refused for their missing pixel data. The PGM's uncompressed length follows from its
    // header, hence the precise message; the PNG is reported as unreadable.
    WriteFile("short.pgm", PgmHeaderOnly(1000, 1000));
    WriteFile("short.png", PngHeaderOnly(3000, 3000));
  }
};

// The extension decides the wording: YAML names are reported as a map YAML and others, the empty
// path included, as a map image. The size cases also show that the dimensions are quoted from the
// header as announced.
TEST_F(HostileFiles, AreRefusedWithOneClearLine) {
  const std::string limit = " pixels is larger than the limit of 268435456 pixels";
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {"", "cannot read map image \"\": no map file given"},
      {"missing.png", "cannot read map image \"missing.png\": no such file"},
      {"missing.yaml", "cannot read map YAML \"missing.yaml\": no such file"},
      {"empty.png", "cannot read map image \"empty.png\": empty file"},
      {"empty.yaml", "cannot read map YAML \"empty.yaml\": empty file"},
      {"long.yaml", "cannot read map YAML \"long.yaml\": larger than 1048576 bytes"},
      {"text.png", "cannot read map image \"text.png\": not a readable image"},
      {"folder.png", "cannot read map image \"folder.png\": is a directory"},
      {"folder.yaml", "cannot read map YAML \"folder.yaml\": is a directory"},
      {"fifo.png", "cannot read map image \"fifo.png\": is a FIFO, not a regular file"},
      {"fifo.yaml", "cannot read map YAML \"fifo.yaml\": is a FIFO, not a regular file"},
      {"socket.png", "cannot read map image \"socket.png\": is a socket, not a regular file"},
      {"/dev/null", "cannot read map image \"/dev/null\": is a device, not a regular file"},
      {"huge.png", "cannot read map image \"huge.png\": image of 100000 x 100000" + limit},
      {"wide.png", "cannot read map image \"wide.png\": image of 50000 x 50000" + limit},
      {"huge.pgm", "cannot read map image \"huge.pgm\": image of 100000 x 100000" + limit},
      {"endless.pgm", "cannot read map image \"endless.pgm\": image of 99999999999999999 x 99999999999999999" + limit},
      {"huge.bmp", "cannot read map image \"huge.bmp\": image of 100000 x 100000" + limit},
      {"huge.jpg", "cannot read map image \"huge.jpg\": image of 65535 x 65535" + limit},
      {"huge.tif", "cannot read map image \"huge.tif\": image of 100000 x 100000" + limit},
      {"huge.webp", "cannot read map image \"huge.webp\": image of 16777216 x 16777216" + limit},
      {"short.pgm", "cannot read map image \"short.pgm\": file ends before the 1000 x 1000 pixels its header announces"},
      {"short.png", "cannot read map image \"short.png\": not a readable image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(LoadFailure(c.file), c.message);
  }
}

// The pixel limit is inclusive: a 10 x 10 image has 100 pixels, is refused at 99 and loads at 100.
TEST_F(MapLoaderTest, PixelLimitIsTheOptionsOne) {
  WritePng("map.png", FilledMap(10, 10, 0));
  MapLoadOptions options;
  options.maxPixels = 99;
  EXPECT_EQ(LoadFailure("map.png", options),
            "cannot read map image \"map.png\": image of 10 x 10 pixels is larger than the limit of 99 pixels");
  options.maxPixels = 100;
  EXPECT_EQ(LoadFailure("map.png", options), "");
  // maxPixels stays at 100, which the image meets, so the byte limit is what refuses it. Any PNG
  // exceeds 10 bytes, as its signature alone takes 8 and the header chunk follows.
  options.maxFileBytes = 10;
  EXPECT_EQ(LoadFailure("map.png", options), "cannot read map image \"map.png\": larger than 10 bytes");
}

// A header of a few pixels followed by gigabytes once had the whole file read (and refused past
// 2 GiB); now only what the pixels need is read, whatever follows. The tails are sparse.
TEST_F(MapLoaderTest, AFileLongerThanItsPixelsIsReadOnlyAsFarAsTheyNeed) {
  WritePng("map.png", FilledMap(10, 8, 0));
  // The 80 zero bytes are exactly the 10 x 8 one-byte samples the header announces, so everything
  // added later lies beyond the pixels.
  WriteFile("map.pgm", "P5\n10 8\n255\n" + std::string(80, '\0'));
  WriteFile("map.yaml", "image: map.png\nresolution: 0.05\n");
  // 3 GiB, past the 2 GiB a signed 32-bit size can express. The shift is done in uintmax_t because
  // 3 << 30 does not fit in an int.
  const std::uintmax_t tail = std::uintmax_t{3} << 30;
  // Only the images grow. map.yaml stays small but names map.png, so the third load reaches a
  // lengthened image through the YAML route.
  for (const char* name : {"map.png", "map.pgm"}) fs::resize_file(name, fs::file_size(name) + tail);
  for (const char* name : {"map.png", "map.pgm", "map.yaml"}) {
    SCOPED_TRACE(name);
    // Checked before the direct load so that a refusal shows its message in the test output.
    EXPECT_EQ(LoadFailure(name), "");
    const LoadedMap map = LoadMap(name);
    EXPECT_EQ(map.grey.cols, 10);
    EXPECT_EQ(map.grey.rows, 8);
  }
}

// The name passed in holds a real newline and tab; the expected text holds a backslash followed by
// n or t. A hostile file name thus cannot split the one-line error message.
TEST_F(MapLoaderTest, ControlCharactersInANameStayOnOneLine) {
  EXPECT_EQ(LoadFailure("bad\nname\t.png"), "cannot read map image \"bad\\nname\\t.png\": no such file");
}

}  // namespace
}  // namespace atlas
