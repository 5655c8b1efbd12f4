// AbsoluteMapServiceSVC_impl through a real ORB: the configuration reply, windows of a real
// image file and of a map YAML, files that cannot be maps and what the reporter hears of them,
// when changes of `MapData` and `InputMapScale` take effect, the fixed stamp, oversized windows
// and the reply budget.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "service_orb.h"
#include "services/absolute_map_service.h"
#include "services/reply_size.h"
#include "test_support.h"
#include "tests/mapio/hostile_files.h"

namespace atlas {
namespace {

// Widens the octets to int, so that a failed comparison prints numbers instead of characters and
// expectations can be plain lists.
std::vector<int> OctetCells(const Zirn::TimedAbsoluteOGMapData& reply) {
  std::vector<int> cells;
  for (CORBA::ULong i = 0; i < reply.cells.length(); ++i) cells.push_back(reply.cells[i]);
  return cells;
}

std::vector<float> FloatCells(const Zirn::TimedFloatAbsoluteOGMapData& reply) {
  std::vector<float> cells;
  for (CORBA::ULong i = 0; i < reply.cells.length(); ++i) cells.push_back(reply.cells[i]);
  return cells;
}

// Each test gets its own folder, settings and servant. The servant holds no copy of the settings
// handed over at construction: it calls back into the fixture, so a test changes the configuration
// by assigning to the members and then sending a request. What the servant reports collects in
// `problems`.
class AbsoluteMapServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_test::clientOrb();
    // This servant runs with the default reply budget; a test that needs another one calls Serve
    // again and gets a second servant on the same settings.
    service = Serve(ReplyBudgetLimits{});
    ASSERT_FALSE(CORBA::is_nil(service));
  }

  // A servant of this fixture's settings and reporter with the reply budget `budget`.
  Zirn::AbsoluteMapService_ptr Serve(ReplyBudgetLimits budget) {
    CORBA::Object_var object = service_test::Activate(new AbsoluteMapServiceSVC_impl(
        [this] { return CurrentSettings(); }, [this](const std::string& problem) { Report(problem); }, budget));
    // _narrow returns a new reference that the caller owns, so the result belongs in a _var;
    // `object` releases its own.
    return Zirn::AbsoluteMapService::_narrow(object);
  }

  std::string WriteImage(const std::string& name, const cv::Mat& image) {
    std::string file = dir.path() + "/" + name;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. Writing to an existing name replaces that file, which
    // AFileRewrittenInPlaceIsReadAgain relies on.
    EXPECT_TRUE(cv::imwrite(file, image));
    return file;
  }

  // Row 0: grey 0, 1, 20, 127; row 1: 128, 254, 255, 0.
  std::string WriteEncodingImage() {
    // The greys sit at both ends and around the middle, where rounding shows: served as octets
    // they become 0, 0, 7, 49 and 50, 99, 100, 0.
    cv::Mat image = (cv::Mat_<std::uint8_t>(2, 4) << 0, 1, 20, 127, 128, 254, 255, 0);
    return WriteImage("encoding.png", image);
  }

  runtime_test::TempDir dir;
  // The component's settings as the servant reads them, between requests only.
  MapSettings CurrentSettings() {
    // The three values are copied under one lock, so a request works with one consistent set.
    std::lock_guard<std::mutex> guard(configurationLock);
    return MapSettings{mapData, inputMapScale, maxMapPixels};
  }

  void Report(const std::string& problem) {
    std::lock_guard<std::mutex> guard(problemsLock);
    problems.push_back(problem);
  }

  // Returns a copy taken under the lock, so a test can inspect it while the servant is free to
  // report more.
  std::vector<std::string> Problems() {
    std::lock_guard<std::mutex> guard(problemsLock);
    return problems;
  }

  // A test that sets no map starts from a name it has not written.
  std::string mapData = "missing.png";
  double inputMapScale = 0.1;
  // Starts at the loader's own default limit, so only a test that assigns this member departs from
  // it.
  std::uint64_t maxMapPixels = MapLoadOptions{}.maxPixels;
  std::mutex configurationLock;
  std::mutex problemsLock;
  std::vector<std::string> problems;
  Zirn::AbsoluteMapService_var service;
};

// Takes a configuration the caller has already requested and adds one window request, no second
// configuration request. Callers that count reports afterwards therefore also check that the
// window added none. The single cell must be 255, the octet for a cell outside the image.
void ExpectNoImage(Zirn::AbsoluteMapService_ptr service, const RTC::OGMapConfig& config) {
  EXPECT_EQ(config.width, 0u);
  EXPECT_EQ(config.height, 0u);
  Zirn::TimedAbsoluteOGMapData_var reply = service->getAbsoluteOGMap(0.0, 0.0, 1, 1);
  EXPECT_EQ(OctetCells(reply.in()), (std::vector<int>{255}));
  EXPECT_EQ(reply->mapconfig.width, 0u);
  EXPECT_EQ(reply->mapconfig.height, 0u);
}

TEST_F(AbsoluteMapServiceTest, ConfigurationOfAFourHundredByThreeHundredImage) {
  // cv::Mat takes rows before columns, so this image is 400 wide and 300 high.
  mapData = WriteImage("map.png", cv::Mat(300, 400, CV_8UC1, cv::Scalar(255)));
  inputMapScale = 0.05;
  const RTC::OGMapConfig config = service->getAbsoluteOGMapConfig();
  EXPECT_EQ(config.xScale, 0.05);
  EXPECT_EQ(config.yScale, 0.05);
  EXPECT_EQ(config.width, 400u);
  EXPECT_EQ(config.height, 300u);
  EXPECT_EQ(config.origin.position.x, 0.0);
  EXPECT_EQ(config.origin.position.y, 0.0);
  EXPECT_EQ(config.origin.heading, 0.0);
  EXPECT_TRUE(Problems().empty());
}

// The map service once read every map within the default pixel limit, whatever MaxMapPixels said.
TEST_F(AbsoluteMapServiceTest, TheConfiguredPixelLimitDecidesWhichMapIsServed) {
  mapData = WriteImage("map.png", cv::Mat(30, 40, CV_8UC1, cv::Scalar(255)));
  // The image has 40 x 30 = 1200 pixels: a limit of 1199 refuses it by one pixel, and 1200 below
  // accepts it, so the limit is inclusive.
  maxMapPixels = 1199;
  ExpectNoImage(service.in(), service->getAbsoluteOGMapConfig());
  ASSERT_EQ(Problems().size(), 1u);
  EXPECT_NE(Problems()[0].find("image of 40 x 30 pixels is larger than the limit of 1199 pixels"), std::string::npos)
      << Problems()[0];
  maxMapPixels = 1200;
  // The file and its name are unchanged here; the new limit alone must make the next configuration
  // request read the map again.
  EXPECT_EQ(service->getAbsoluteOGMapConfig().width, 40u);

  // Raised past the default, a map larger than the default limit is read: only the body, cut
  // short here, stops it.
  std::ofstream(dir.path() + "/huge.png", std::ios::binary) << testing_support::PngHeaderOnly(32000, 32000);
  mapData = dir.path() + "/huge.png";
  // 32000 x 32000 is 1,024,000,000 pixels, well within this limit. The load still fails, but the
  // reported reason must no longer be the size.
  maxMapPixels = 4000000000;
  ExpectNoImage(service.in(), service->getAbsoluteOGMapConfig());
  ASSERT_EQ(Problems().size(), 2u);
  EXPECT_EQ(Problems()[1].find("larger than the limit"), std::string::npos) << Problems()[1];
}

TEST_F(AbsoluteMapServiceTest, WindowsEncodeTheImageBottomRowFirst) {
  mapData = WriteEncodingImage();
  service->getAbsoluteOGMapConfig();
  // The window covers both image rows and sends the lower one first: 128, 254, 255, 0 become 50,
  // 99, 100, 0. An octet is grey x 100 / 255 rounded down, so 127 gives 49.8 and then 49. The
  // fifth column lies beyond the four pixels and reads 255 in both rows.
  Zirn::TimedAbsoluteOGMapData_var octets = service->getAbsoluteOGMap(0.0, 0.0, 5, 2);
  EXPECT_EQ(OctetCells(octets.in()), (std::vector<int>{50, 99, 100, 0, 255, 0, 0, 7, 49, 255}));
  // The reply's configuration is the whole image's, placed at the window's origin.
  EXPECT_EQ(octets->mapconfig.width, 4u);
  EXPECT_EQ(octets->mapconfig.height, 2u);
  EXPECT_EQ(octets->mapconfig.xScale, 0.1);

  // At 0.1 m per cell, x = 0.1 is column 1. A window of one row at y = 0.0 holds image row 0, so y
  // grows down the image and only the order of rows within a window is reversed.
  Zirn::TimedFloatAbsoluteOGMapData_var floats = service->getFloatAbsoluteOGMap(0.1, 0.0, 3, 1);
  EXPECT_EQ(FloatCells(floats.in()), (std::vector<float>{static_cast<float>(1 / 255.0), static_cast<float>(20 / 255.0),
                                                         static_cast<float>(127 / 255.0)}));
  EXPECT_EQ(floats->mapconfig.origin.position.x, 0.1);
  EXPECT_EQ(floats->mapconfig.origin.position.y, 0.0);
  EXPECT_EQ(floats->mapconfig.width, 4u);

  // -0.15 / 0.1 is -1.5, and the fraction is dropped towards zero: column -1 is outside and column
  // 0 holds 128. Rounding down would start at -2 and leave both cells outside. The y of 0.1
  // selects image row 1.
  Zirn::TimedFloatAbsoluteOGMapData_var outside = service->getFloatAbsoluteOGMap(-0.15, 0.1, 2, 1);
  EXPECT_EQ(FloatCells(outside.in()), (std::vector<float>{-1.0f, static_cast<float>(128 / 255.0)}));
}

TEST_F(AbsoluteMapServiceTest, WindowsWithoutCellsStillCarryTheConfiguration) {
  mapData = WriteEncodingImage();
  service->getAbsoluteOGMapConfig();
  Zirn::TimedAbsoluteOGMapData_var reply = service->getAbsoluteOGMap(0.3, 0.2, 0, 7);
  EXPECT_EQ(reply->cells.length(), 0u);
  EXPECT_EQ(reply->mapconfig.width, 4u);
  EXPECT_EQ(reply->mapconfig.origin.position.x, 0.3);
  Zirn::TimedFloatAbsoluteOGMapData_var floats = service->getFloatAbsoluteOGMap(0.0, 0.0, 7, 0);
  EXPECT_EQ(floats->cells.length(), 0u);
  // The two replies come from separate requests, yet they share one stamp.
  EXPECT_EQ(floats->tm.sec, reply->tm.sec);
  EXPECT_EQ(floats->tm.nsec, reply->tm.nsec);
}

// Such a window once walked all 2^32 - 1 rows of nothing, seconds of servant time per request.
TEST_F(AbsoluteMapServiceTest, WindowsOfNoCellsAndTheLongestOtherSideAreEmpty) {
  mapData = WriteEncodingImage();
  service->getAbsoluteOGMapConfig();
  // The largest value the IDL type can carry, 2^32 - 1. Multiplied by 0 it is still no cells, so
  // these shapes must be answered with an empty reply and not refused as oversized.
  const CORBA::ULong longest = 4294967295u;
  const std::pair<CORBA::ULong, CORBA::ULong> shapes[] = {{0, longest}, {longest, 0}};
  for (const auto& [columns, rows] : shapes) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    Zirn::TimedAbsoluteOGMapData_var octets = service->getAbsoluteOGMap(-0.05, 0.1, columns, rows);
    EXPECT_EQ(octets->cells.length(), 0u);
    EXPECT_EQ(octets->mapconfig.width, 4u);
    Zirn::TimedFloatAbsoluteOGMapData_var floats = service->getFloatAbsoluteOGMap(-0.05, 0.1, columns, rows);
    EXPECT_EQ(floats->cells.length(), 0u);
  }
}

TEST_F(AbsoluteMapServiceTest, WithoutAnImageEveryCellIsOutside) {
  // No configuration request comes first, so this also covers a servant that has been asked for
  // nothing yet. Outside cells are 255 as octets and -1 as floats, both beyond the ranges of real
  // cells, 0 to 100 and 0 to 1.
  Zirn::TimedAbsoluteOGMapData_var octets = service->getAbsoluteOGMap(0.0, 0.0, 2, 2);
  EXPECT_EQ(OctetCells(octets.in()), (std::vector<int>(4, 255)));
  EXPECT_EQ(octets->mapconfig.width, 0u);
  EXPECT_EQ(octets->mapconfig.height, 0u);
  Zirn::TimedFloatAbsoluteOGMapData_var floats = service->getFloatAbsoluteOGMap(0.0, 0.0, 3, 1);
  EXPECT_EQ(FloatCells(floats.in()), (std::vector<float>(3, -1.0f)));
}

// The configuration once kept the previous map's size while the windows said 0 x 0, and an
// empty MapData went unremarked.
TEST_F(AbsoluteMapServiceTest, UnreadableMapIsNoImageAndTheReporterHearsFileAndReason) {
  // `file` is the MapData value to try and `line` the exact text the reporter must receive for it.
  struct Case {
    std::string file;
    std::string line;
  };
  const Case cases[] = {
      {dir.path() + "/missing.png", "cannot read map image \"" + dir.path() + "/missing.png\": no such file"},
      {"", "cannot read map image \"\": no map file given"},
      {dir.write("text.png", "not an image"),
       "cannot read map image \"" + dir.path() + "/text.png\": not a readable image"},
      {dir.write("bad.yaml", "image: map.png\n"),
       "cannot read map YAML \"" + dir.path() + "/bad.yaml\": field \"resolution\": is missing"},
  };
  const std::string map = WriteImage("map.png", cv::Mat(300, 400, CV_8UC1, cv::Scalar(0)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case begins with a good map loaded, so the failing load has to discard a 400 x 300
    // image; starting from nothing would not show whether the old size lingers.
    mapData = map;
    inputMapScale = 0.1;
    EXPECT_EQ(service->getAbsoluteOGMapConfig().width, 400u);
    // Counted after the good load and compared after the window request: the difference of one
    // means that the failed load is reported once and the window repeats nothing.
    const size_t reported = Problems().size();
    mapData = c.file;
    inputMapScale = 0.2;
    const RTC::OGMapConfig config = service->getAbsoluteOGMapConfig();
    // Without a map the scale still follows InputMapScale, at its new value of 0.2.
    EXPECT_EQ(config.xScale, 0.2);
    EXPECT_EQ(config.yScale, 0.2);
    ExpectNoImage(service, config);
    const std::vector<std::string> heard = Problems();
    ASSERT_EQ(heard.size(), reported + 1);
    EXPECT_EQ(heard.back(), c.line);
  }
}

TEST_F(AbsoluteMapServiceTest, HostileMapDataFailsLikeAMissingFileWithoutBlocking) {
  const std::string map = WriteImage("map.png", cv::Mat(30, 40, CV_8UC1, cv::Scalar(0)));
  // Opening a FIFO for reading normally waits for a writer, and there is none here. A loader that
  // opened it that way would hang the test instead of failing an expectation.
  testing_support::MakeFifo(dir.path() + "/fifo.png");
  // The inputs are a PNG header that claims 100000 x 100000 pixels, the FIFO, a directory, and a
  // YAML file whose bracket is left open.
  const std::string files[] = {dir.write("huge.png", testing_support::PngHeaderOnly(100000, 100000)),
                               dir.path() + "/fifo.png", dir.path(),
                               dir.write("broken.yaml", "image: map.png\nresolution: [\n")};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    mapData = map;
    service->getAbsoluteOGMapConfig();
    mapData = file;
    const size_t reported = Problems().size();
    ExpectNoImage(service, service->getAbsoluteOGMapConfig());
    const std::vector<std::string> heard = Problems();
    ASSERT_EQ(heard.size(), reported + 1);
    // The reasons differ from file to file, so only the file's name is looked for in the report.
    EXPECT_NE(heard.back().find(file), std::string::npos) << heard.back();
  }
}

// Free, unknown (grey 205 with the default thresholds) and occupied, as the cells 0, 50 and 100.
TEST_F(AbsoluteMapServiceTest, MapYamlIsServedAsItsOccupancy) {
  WriteImage("floor.pgm", (cv::Mat_<std::uint8_t>(1, 3) << 254, 205, 0));
  // The image is named relative to the YAML file's folder, where WriteImage has put it.
  mapData = dir.write("floor.yaml", "image: floor.pgm\nresolution: 0.05\n");
  EXPECT_EQ(service->getAbsoluteOGMapConfig().width, 3u);
  Zirn::TimedAbsoluteOGMapData_var octets = service->getAbsoluteOGMap(0.0, 0.0, 3, 1);
  // Black is occupied in a map YAML and reads 100, whereas black in a plain image reads 0.
  EXPECT_EQ(OctetCells(octets.in()), (std::vector<int>{0, 50, 100}));
  Zirn::TimedFloatAbsoluteOGMapData_var floats = service->getFloatAbsoluteOGMap(0.0, 0.0, 3, 1);
  // Unknown is stored as grey 128: as a float 128 / 255, and as an octet 50.2 rounded down to 50.
  EXPECT_EQ(FloatCells(floats.in()), (std::vector<float>{0.0f, static_cast<float>(128 / 255.0), 1.0f}));
}

// A map YAML brings its own scale, in the configuration and in every window; its origin stays
// out of the replies, whose frame is the image's.
TEST_F(AbsoluteMapServiceTest, MapYamlReportsItsResolutionAndSizeWhateverInputMapScale) {
  cv::Mat image(3, 5, CV_8UC1, cv::Scalar(254));
  // One occupied pixel, in image row 0 at column 2, shows which scale a window used to find its
  // cell.
  image.at<std::uint8_t>(0, 2) = 0;
  WriteImage("room.pgm", image);
  mapData = dir.write("room.yaml", "image: room.pgm\nresolution: 0.05\norigin: [-3.0, 2.0, 0.5]\n");
  inputMapScale = 0.1;
  const RTC::OGMapConfig config = service->getAbsoluteOGMapConfig();
  EXPECT_EQ(config.xScale, 0.05);
  EXPECT_EQ(config.yScale, 0.05);
  EXPECT_EQ(config.width, 5u);
  EXPECT_EQ(config.height, 3u);
  EXPECT_EQ(config.origin.position.x, 0.0);
  EXPECT_EQ(config.origin.position.y, 0.0);
  EXPECT_EQ(config.origin.heading, 0.0);

  // Changed after the map was loaded, without another configuration request: the windows must keep
  // the YAML's 0.05.
  inputMapScale = 0.5;
  // 0.125 m is cell 2 at 0.05 m per cell, the occupied one; at 0.5 m it would be cell 0.
  Zirn::TimedAbsoluteOGMapData_var octets = service->getAbsoluteOGMap(0.125, 0.0, 2, 1);
  // The window starts on the occupied cell 2 and goes on to the free cell 3.
  EXPECT_EQ(OctetCells(octets.in()), (std::vector<int>{100, 0}));
  Zirn::TimedFloatAbsoluteOGMapData_var floats = service->getFloatAbsoluteOGMap(0.125, 0.0, 1, 1);
  EXPECT_EQ(FloatCells(floats.in()), (std::vector<float>{1.0f}));
  for (const RTC::OGMapConfig* c : {&octets->mapconfig, &floats->mapconfig}) {
    EXPECT_EQ(c->xScale, 0.05);
    EXPECT_EQ(c->yScale, 0.05);
    EXPECT_EQ(c->width, 5u);
    // The origin is the requested x. The YAML's own origin of -3.0 is not added.
    EXPECT_EQ(c->origin.position.x, 0.125);
  }
}

// Scale mode: free 0, occupied 100 and in between map_server's graded cell, whose float is the
// grey the loader stores for it over 255.
TEST_F(AbsoluteMapServiceTest, MapYamlInScaleModeServesGradedCells) {
  WriteImage("graded.pgm", (cv::Mat_<std::uint8_t>(1, 6) << 254, 200, 150, 128, 100, 0));
  mapData = dir.write("graded.yaml", "image: graded.pgm\nresolution: 0.1\nmode: scale\n");
  EXPECT_EQ(service->getAbsoluteOGMapConfig().width, 6u);
  Zirn::TimedAbsoluteOGMapData_var octets = service->getAbsoluteOGMap(0.0, 0.0, 6, 1);
  EXPECT_EQ(OctetCells(octets.in()), (std::vector<int>{0, 4, 47, 65, 89, 100}));
  Zirn::TimedFloatAbsoluteOGMapData_var floats = service->getFloatAbsoluteOGMap(0.0, 0.0, 6, 1);
  // Each grey is the smallest that the octet rule turns into the expected cell: 120 x 100 / 255 is
  // 47.06, giving 47, while 119 would give 46. Octets and floats therefore agree on one stored
  // value.
  const std::vector<int> greys = {0, 11, 120, 166, 227, 255};
  std::vector<float> expected;
  for (int grey : greys) expected.push_back(static_cast<float>(grey / 255.0));
  EXPECT_EQ(FloatCells(floats.in()), expected);
}

TEST_F(AbsoluteMapServiceTest, AFileRewrittenInPlaceIsReadAgain) {
  const std::string file = WriteImage("map.png", cv::Mat(3, 4, CV_8UC1, cv::Scalar(0)));
  mapData = file;
  EXPECT_EQ(service->getAbsoluteOGMapConfig().width, 4u);
  // A repeated request with nothing changed must give the same answer before the file is replaced.
  EXPECT_EQ(service->getAbsoluteOGMapConfig().width, 4u);
  // The path stays the same, so the servant has to notice the new content of the file and cannot
  // go by MapData alone. Size and colour both change, which lets the configuration and the window
  // each prove the new image is in use.
  WriteImage("map.png", cv::Mat(5, 6, CV_8UC1, cv::Scalar(255)));
  const RTC::OGMapConfig config = service->getAbsoluteOGMapConfig();
  EXPECT_EQ(config.width, 6u);
  EXPECT_EQ(config.height, 5u);
  Zirn::TimedAbsoluteOGMapData_var reply = service->getAbsoluteOGMap(0.0, 0.0, 1, 1);
  EXPECT_EQ(OctetCells(reply.in()), (std::vector<int>{100}));
}

TEST_F(AbsoluteMapServiceTest, MapDataChangeTakesEffectAtTheNextConfigurationRequest) {
  mapData = WriteImage("black.png", cv::Mat(3, 4, CV_8UC1, cv::Scalar(0)));
  service->getAbsoluteOGMapConfig();
  mapData = WriteImage("white.png", cv::Mat(2, 5, CV_8UC1, cv::Scalar(255)));
  // Sent after MapData has changed but before a configuration request: the window still shows the
  // black map, both in its cell and in its width of 4. Windows do not load maps by themselves.
  Zirn::TimedAbsoluteOGMapData_var before = service->getAbsoluteOGMap(0.0, 0.0, 1, 1);
  EXPECT_EQ(OctetCells(before.in()), (std::vector<int>{0}));
  EXPECT_EQ(before->mapconfig.width, 4u);
  EXPECT_EQ(service->getAbsoluteOGMapConfig().width, 5u);
  Zirn::TimedAbsoluteOGMapData_var after = service->getAbsoluteOGMap(0.0, 0.0, 1, 1);
  EXPECT_EQ(OctetCells(after.in()), (std::vector<int>{100}));
  EXPECT_EQ(after->mapconfig.height, 2u);
}

TEST_F(AbsoluteMapServiceTest, InputMapScaleChangeTakesEffectAtTheNextMapRequest) {
  cv::Mat image(1, 8, CV_8UC1, cv::Scalar(0));
  // The only white pixel is at column 4, so the cell read at x = 0.4 reveals the scale: 0.4 / 0.1
  // is column 4 and gives 100, while 0.4 / 0.2 is column 2 and gives 0.
  image.at<std::uint8_t>(0, 4) = 255;
  mapData = WriteImage("row.png", image);
  service->getAbsoluteOGMapConfig();
  Zirn::TimedAbsoluteOGMapData_var coarse = service->getAbsoluteOGMap(0.4, 0.0, 1, 1);
  EXPECT_EQ(OctetCells(coarse.in()), (std::vector<int>{100}));
  // Unlike MapData, the scale needs no configuration request; the very next window uses it.
  inputMapScale = 0.2;
  Zirn::TimedAbsoluteOGMapData_var fine = service->getAbsoluteOGMap(0.4, 0.0, 1, 1);
  EXPECT_EQ(OctetCells(fine.in()), (std::vector<int>{0}));
  EXPECT_EQ(fine->mapconfig.xScale, 0.2);
  EXPECT_EQ(fine->mapconfig.yScale, 0.2);
}

TEST_F(AbsoluteMapServiceTest, EveryReplyCarriesTheConstructionStamp) {
  mapData = WriteEncodingImage();
  Zirn::TimedAbsoluteOGMapData_var first = service->getAbsoluteOGMap(0.0, 0.0, 1, 1);
  // Long enough for a stamp taken per reply or per map load to differ in its milliseconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  service->getAbsoluteOGMapConfig();
  Zirn::TimedFloatAbsoluteOGMapData_var later = service->getFloatAbsoluteOGMap(0.0, 0.0, 1, 1);
  EXPECT_EQ(later->tm.sec, first->tm.sec);
  EXPECT_EQ(later->tm.nsec, first->tm.nsec);
  // The stamp is a whole number of milliseconds.
  EXPECT_EQ(first->tm.nsec % 1000000, 0u);
}

TEST_F(AbsoluteMapServiceTest, OversizedWindowsRaiseImpLimitAndServingGoesOn) {
  mapData = WriteEncodingImage();
  service->getAbsoluteOGMapConfig();
  struct Case {
    CORBA::ULong columns;
    CORBA::ULong rows;
    bool floatCells;
    CORBA::ULong minor;
  };
  // Past 32 bits of cells; within 32 bits but past the ORB's message size limit; within it but
  // past the reply budget (2 GB of octets, which were once allocated).
  const Case cases[] = {{65536, 65536, false, kMinorCellsPast32Bits},  {4294967295u, 2, true, kMinorCellsPast32Bits},
                        {65536, 32768, false, kMinorPastMessageLimit}, {65536, 16384, true, kMinorPastMessageLimit},
                        {45000, 45000, false, kMinorPastReplyBudget},  {16384, 16384, true, kMinorPastReplyBudget}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    try {
      if (c.floatCells) {
        Zirn::TimedFloatAbsoluteOGMapData_var reply = service->getFloatAbsoluteOGMap(0.0, 0.0, c.columns, c.rows);
      } else {
        Zirn::TimedAbsoluteOGMapData_var reply = service->getAbsoluteOGMap(0.0, 0.0, c.columns, c.rows);
      }
      // Reached only when the call returns instead of raising.
      ADD_FAILURE() << "served";
    } catch (const CORBA::IMP_LIMIT& e) {
      // The exception type is the same for each limit; the minor code tells which one refused the
      // window.
      EXPECT_EQ(e.minor(), c.minor);
    }
    // An ordinary window after each refusal shows that the servant and its loaded map are still
    // usable: image row 1 starts with 128 and 254, served as 50 and 99.
    Zirn::TimedAbsoluteOGMapData_var reply = service->getAbsoluteOGMap(0.0, 0.1, 2, 1);
    EXPECT_EQ(OctetCells(reply.in()), (std::vector<int>{50, 99}));
  }
}

TEST_F(AbsoluteMapServiceTest, WindowsUpToTheReplyBudgetAreServedAndLargerOnesRefused) {
  mapData = WriteEncodingImage();
  Zirn::AbsoluteMapService_var small = Serve(ReplyBudgetLimits{1000, std::chrono::milliseconds(0)});
  // This second servant has loaded nothing yet, so it needs a configuration request of its own.
  small->getAbsoluteOGMapConfig();
  struct Case {
    CORBA::ULong columns;
    CORBA::ULong rows;
    bool floatCells;
    bool served;
  };
  // The budget of 1000 counts bytes of cells. 40 x 25 octets are exactly 1000 and are served, 1001
  // are refused; 250 floats of 4 bytes are 1000 again, and 251 are 1004.
  const Case cases[] = {{40, 25, false, true}, {1001, 1, false, false}, {250, 1, true, true}, {251, 1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    try {
      CORBA::ULong cells = 0;
      if (c.floatCells) {
        Zirn::TimedFloatAbsoluteOGMapData_var reply = small->getFloatAbsoluteOGMap(0.0, 0.0, c.columns, c.rows);
        cells = reply->cells.length();
      } else {
        Zirn::TimedAbsoluteOGMapData_var reply = small->getAbsoluteOGMap(0.0, 0.0, c.columns, c.rows);
        cells = reply->cells.length();
      }
      EXPECT_TRUE(c.served);
      // Cells outside the 4 x 2 image are sent too, so the length is the full product of the
      // sides.
      EXPECT_EQ(cells, c.columns * c.rows);
    } catch (const CORBA::IMP_LIMIT& e) {
      EXPECT_FALSE(c.served);
      EXPECT_EQ(e.minor(), kMinorPastReplyBudget);
    }
  }
}

}  // namespace
}  // namespace atlas
