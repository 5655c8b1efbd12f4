// AtlasLoaderComp in its own process, reached as its peers reach it: through a real omniNames,
// the standard RTC interfaces, and the references its two service ports publish on `connect`.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <sched.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/component/loader_process.h"

namespace atlas::component_test {
namespace {

namespace fs = std::filesystem;
using runtime_test::TempDir;

// The component loads its image in getAbsoluteOGMapConfig, not at start. The test therefore asks
// for windows first, then for the configuration, and never activates the component.
TEST_F(AtlasLoaderProcess, MapServiceAnswersFromTheImageOfTheLastConfigurationRequest) {
  // A failed ASSERT inside Start returns only from Start, so the wrapper is what stops the test
  // before it uses a process that is not there.
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteKnownImage(dir), kKnownScale)));
  Zirn::AbsoluteMapService_var map = MapService();
  ASSERT_FALSE(CORBA::is_nil(map));

  // No image held yet: every cell is outside an image of no size.
  Zirn::TimedAbsoluteOGMapData_var before = map->getAbsoluteOGMap(0.0, 0.0, 2, 2);
  EXPECT_EQ(before->mapconfig.width, 0u);
  EXPECT_EQ(before->mapconfig.height, 0u);
  // The reply has the requested number of cells, 2 x 2 = 4, even without an image. Outside cells
  // read 255 as octets and -1 as floats, values that no grey encodes to.
  ASSERT_EQ(before->cells.length(), 4u);
  for (CORBA::ULong i = 0; i < before->cells.length(); ++i) EXPECT_EQ(before->cells[i], 255);
  Zirn::TimedFloatAbsoluteOGMapData_var beforeFloat = map->getFloatAbsoluteOGMap(0.0, 0.0, 2, 2);
  ASSERT_EQ(beforeFloat->cells.length(), 4u);
  for (CORBA::ULong i = 0; i < beforeFloat->cells.length(); ++i) EXPECT_EQ(beforeFloat->cells[i], -1.0f);

  // This request reads the map file. The tests below make the same call, often discarding the
  // result, because windows have no image to read until then.
  const RTC::OGMapConfig config = map->getAbsoluteOGMapConfig();
  // The scales are compared exactly: the value travels to the process as option text and must come
  // back as the same double.
  EXPECT_EQ(config.xScale, kKnownScale);
  EXPECT_EQ(config.yScale, kKnownScale);
  EXPECT_EQ(config.width, static_cast<CORBA::ULong>(kKnownWidth));
  EXPECT_EQ(config.height, static_cast<CORBA::ULong>(kKnownHeight));
  EXPECT_EQ(config.origin.position.x, 0.0);
  EXPECT_EQ(config.origin.position.y, 0.0);
  EXPECT_EQ(config.origin.heading, 0.0);
  EXPECT_EQ(Stderr().find("Spatial network"), std::string::npos) << "nothing is built before activation";
  ExpectCleanExitOnSigint();
}

TEST_F(AtlasLoaderProcess, WindowsComeBottomRowFirstInBothEncodings) {
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteKnownImage(dir), kKnownScale)));
  Zirn::AbsoluteMapService_var map = MapService();
  ASSERT_FALSE(CORBA::is_nil(map));
  // Called only to load the image; without it every expected grey below would come back as an
  // outside cell.
  map->getAbsoluteOGMapConfig();
  const double s = kKnownScale;

  // Origins sit half a pixel into a cell, so that the quotient truncates to that cell.
  struct Window {
    const char* what;
    double x, y;
    CORBA::ULong columns, rows;
    // The expected greys in reply order. Their count is also the expected reply length, so a
    // window without columns or rows must give an empty reply.
    std::vector<int> greys;  // -1: outside the image
  };
  // Row 0 is the top of the image and y grows downwards, yet replies start with the bottom row.
  // The window at (10.5, 10.5) pixels covers columns 10-11 and rows 10-11: row 11 comes first with
  // 90, 120, then row 10 with 30, 60. At (398.5, 298.5) the first row is 300, below a 300-row
  // image, so it is all outside; rows 299 and 298 follow, with column 400 outside.
  const Window windows[] = {
      {"the top row's greys", 0.5 * s, 0.5 * s, 7, 1, {0, 1, 20, 127, 128, 254, 255}},
      {"bottom row first, each row left to right", 10.5 * s, 10.5 * s, 2, 2, {90, 120, 30, 60}},
      {"a column left of the image", -1.5 * s, 0.5 * s, 3, 1, {-1, 0, 1}},
      {"less than a cell left of the image truncates to column 0", -0.4 * s, 0.5 * s, 2, 1, {0, 1}},
      {"past the right and bottom edges", 398.5 * s, 298.5 * s, 3, 3, {-1, -1, -1, 255, 255, -1, 255, 255, -1}},
      {"no columns", 0.5 * s, 0.5 * s, 0, 5, {}},
      {"no rows", 0.5 * s, 0.5 * s, 5, 0, {}},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    Zirn::TimedAbsoluteOGMapData_var octets = map->getAbsoluteOGMap(w.x, w.y, w.columns, w.rows);
    Zirn::TimedFloatAbsoluteOGMapData_var floats = map->getFloatAbsoluteOGMap(w.x, w.y, w.columns, w.rows);
    ASSERT_EQ(octets->cells.length(), w.greys.size());
    ASSERT_EQ(floats->cells.length(), w.greys.size());
    for (size_t i = 0; i < w.greys.size(); ++i) {
      const int grey = w.greys[i];
      // Octets are percentages in integer division, so they round down: 127 gives 12700 / 255 =
      // 49, 128 gives 50, and 254 gives 99. Only 255 reaches 100, which keeps the outside mark 255
      // distinct.
      EXPECT_EQ(octets->cells[i], grey < 0 ? 255 : grey * 100 / 255) << "cell " << i;
      // The quotient is computed in double and then narrowed to float. Exact equality depends on
      // the expectation taking these two steps in this order.
      EXPECT_EQ(floats->cells[i], grey < 0 ? -1.0f : static_cast<float>(grey / 255.0)) << "cell " << i;
    }
    // The reply's width and height are those of the whole image, not of the window; its origin
    // repeats the requested one unchanged, even when that lies outside the image.
    for (const RTC::OGMapConfig* c : {&octets->mapconfig, &floats->mapconfig}) {
      EXPECT_EQ(c->width, static_cast<CORBA::ULong>(kKnownWidth));
      EXPECT_EQ(c->height, static_cast<CORBA::ULong>(kKnownHeight));
      EXPECT_EQ(c->xScale, s);
      EXPECT_EQ(c->origin.position.x, w.x);
      EXPECT_EQ(c->origin.position.y, w.y);
    }
  }
  // The same top row as in the first window, now against the fixed table kEncodedOctets instead of
  // the formula used in the loop.
  Zirn::TimedAbsoluteOGMapData_var row = map->getAbsoluteOGMap(0.5 * s, 0.5 * s, 7, 1);
  for (int c = 0; c < 7; ++c) EXPECT_EQ(row->cells[c], kEncodedOctets[c]) << "grey " << kEncodedGreys[c];
}

// Map replies all carry one fixed time stamp, while each area reply is stamped anew. The area
// replies show that the clock has moved on before the later map replies are compared.
TEST_F(AtlasLoaderProcess, MapRepliesKeepTheConstructionTimeWhileAreaRepliesMove) {
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteKnownImage(dir), kKnownScale)));
  Zirn::AbsoluteMapService_var map = MapService();
  Pax::AreaInfoService_var areas = AreaService();
  ASSERT_FALSE(CORBA::is_nil(map) || CORBA::is_nil(areas));
  map->getAbsoluteOGMapConfig();
  Zirn::TimedAbsoluteOGMapData_var first = map->getAbsoluteOGMap(0.0, 0.0, 1, 1);
  Pax::TimedAreaInfo_var early = areas->getAreaInfo();
  // Equality is allowed because both stamps are cut to milliseconds and may fall into the same
  // one.
  EXPECT_LE(Milliseconds(first->tm), Milliseconds(early->tm));
  EXPECT_EQ(early->data.length(), 0u) << "no network before activation";
  // Until the clock visibly moves on.
  Pax::TimedAreaInfo_var later = areas->getAreaInfo();
  while (Milliseconds(later->tm) == Milliseconds(early->tm)) later = areas->getAreaInfo();
  // The loop ends on any difference, so this check adds the direction: a stamp that went backwards
  // fails here.
  EXPECT_GT(Milliseconds(later->tm), Milliseconds(early->tm));

  // Another origin, another size and the float encoding must all leave the stamp alone. It is
  // compared below in seconds and nanoseconds, not in rounded milliseconds.
  Zirn::TimedAbsoluteOGMapData_var second = map->getAbsoluteOGMap(1.0, 1.0, 3, 3);
  Zirn::TimedFloatAbsoluteOGMapData_var third = map->getFloatAbsoluteOGMap(0.0, 0.0, 1, 1);
  for (const RTC::Time* tm : {&second->tm, &third->tm}) {
    EXPECT_EQ(tm->sec, first->tm.sec);
    EXPECT_EQ(tm->nsec, first->tm.nsec);
  }
}

// Without a configuration file the process runs on the manager's defaults, which activate
// nothing: it says so once, after the component's banner.
TEST_F(AtlasLoaderProcess, SaysWhenNoRtcConfWasFoundAndWhatItRunsWith) {
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteKnownImage(dir), kKnownScale)));
  const std::string console = Stderr();
  const std::string line =
      "AtlasLoaderComp: no rtc.conf found (no -f FILE, no RTC_MANAGER_CONFIG, none in the "
      "working directory); running with the defaults: name servers \"";
  EXPECT_EQ(CountOf(console, line), 1) << console;
  EXPECT_LT(console.find("AtlasLoader Component"), console.find(line)) << console;
}

TEST_F(AtlasLoaderProcess, SaysNothingOfTheDefaultsWithAnRtcConfInItsFolder) {
  // The file holds nothing but a comment, so the process gets the same options as in the test
  // above; only the file's presence differs. It must exist before Start, as the message concerns
  // start-up.
  std::ofstream(dir.path() + "/rtc.conf") << "# the test's options come with -o\n";
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteKnownImage(dir), kKnownScale)));
  EXPECT_EQ(Stderr().find("no rtc.conf found"), std::string::npos) << Stderr();
}

TEST_F(AtlasLoaderProcess, OversizedWindowsFailAloneAndServingGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteKnownImage(dir), kKnownScale)));
  Zirn::AbsoluteMapService_var map = MapService();
  ASSERT_FALSE(CORBA::is_nil(map));
  map->getAbsoluteOGMapConfig();
  struct Oversized {
    const char* what;
    CORBA::ULong columns, rows;
    bool floats;
  };
  // 65536 x 65536 is 2^32, which wraps to 0 in a 32-bit count. 46341 is the smallest side whose
  // square, 2147488281, exceeds 2^31 - 1 = 2147483647. Floats take four bytes each, so there a
  // side of 23171 is enough: 4 x 536895241 = 2147580964 bytes.
  const Oversized windows[] = {
      {"cell count past 32 bits", 65536, 65536, false},
      {"octet reply past the message limit", 46341, 46341, false},
      {"float reply past the message limit", 23171, 23171, true},
  };
  for (const Oversized& w : windows) {
    SCOPED_TRACE(w.what);
    if (w.floats) {
      // The reply is taken into a _var inside the macro, so that it is released if the call
      // returns one instead of throwing.
      EXPECT_THROW(Zirn::TimedFloatAbsoluteOGMapData_var r = map->getFloatAbsoluteOGMap(0.0, 0.0, w.columns, w.rows),
                   CORBA::SystemException);
    } else {
      EXPECT_THROW(Zirn::TimedAbsoluteOGMapData_var r = map->getAbsoluteOGMap(0.0, 0.0, w.columns, w.rows),
                   CORBA::SystemException);
    }
    // A process that had died would also make the call throw a SystemException. A whole image
    // served straight afterwards, 400 x 300 = 120000 cells, shows that only the one request
    // failed.
    Zirn::TimedAbsoluteOGMapData_var whole = map->getAbsoluteOGMap(0.0, 0.0, kKnownWidth, kKnownHeight);
    EXPECT_EQ(whole->cells.length(), static_cast<CORBA::ULong>(kKnownWidth * kKnownHeight));
  }
  EXPECT_TRUE(child->running());
}

// Ctrl-C during a long activation once waited for the whole build; the run now stops at its
// next step, and the process still deactivates, unbinds its name and exits 0.
TEST_F(AtlasLoaderProcess, ASignalDuringTheStartUpActivationStopsItsRunAndExitsCleanly) {
  // A black map with 900 * 900 / 50 = 16200 random white pixels, fewer where draws coincide. The
  // fixed seed gives the same map on each run.
  cv::Mat noisy(900, 900, CV_8UC1, cv::Scalar(0));
  cv::RNG random(1);
  for (int i = 0; i < 900 * 900 / 50; ++i) noisy.at<std::uint8_t>(random.uniform(0, 900), random.uniform(0, 900)) = 255;
  const std::string map = dir.path() + "/noisy.png";
  ASSERT_TRUE(cv::imwrite(map, noisy));
  std::vector<std::string> options = MapOptions(map, 0.05);
  // Preactivation makes the process activate the component by itself, so the test thread is free
  // to watch the console and send the signal while the activation is under way.
  options.insert(options.end(), {"-o", "manager.components.preactivation:AtlasLoader0"});
  ASSERT_NO_FATAL_FAILURE(Start(options));
  // Waits at most 3000 x 10 ms, about 30 seconds, for the line that shows the run has begun. The
  // loop also ends when the process does; the assertion after it tells the cases apart.
  for (int i = 0; i < 3000 && Stderr().find("Convert finish!") == std::string::npos && child->running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(Stderr().find("Convert finish!"), std::string::npos) << Stderr();
  child->signal(SIGINT);
  EXPECT_EQ(child->wait(), 0) << Stderr();
  const std::string err = Stderr();
  EXPECT_NE(err.find("Stopped: the spatial network of \"" + map + "\" is not built."), std::string::npos) << err;
  // The final count must be absent: had the run finished before the signal, this test would have
  // shown nothing about stopping it.
  EXPECT_EQ(err.find("Number of optimised Subareas"), std::string::npos) << err;
  // Asked of the name server after the process has ended, so a nil reference means the process
  // removed its binding on the way out.
  EXPECT_TRUE(CORBA::is_nil(RTC::RTObject_var(Find()))) << "the name is still bound";
}

// Ctrl-C inside one of the decomposition's steps once waited for that step to end: seconds on a
// noisy map, and over ten on a large one. The component runs on one core, as on a robot's busy
// computer, where its cut pass alone takes seconds; the step now ends within moments, and the
// process with it.
TEST_F(AtlasLoaderProcess, ASignalInsideADecompositionStepEndsTheProcessWithinSeconds) {
  // 1200 * 1200 / 25 = 57600 draws make this map both larger and twice as dense as the one above,
  // four draws per hundred pixels against two, so that the step lasts long enough to be
  // interrupted.
  constexpr int kSide = 1200;
  cv::Mat noisy(kSide, kSide, CV_8UC1, cv::Scalar(0));
  cv::RNG random(2);
  for (int i = 0; i < kSide * kSide / 25; ++i)
    noisy.at<std::uint8_t>(random.uniform(0, kSide), random.uniform(0, kSide)) = 255;
  const std::string map = dir.path() + "/noisy.png";
  ASSERT_TRUE(cv::imwrite(map, noisy));
  std::vector<std::string> options = MapOptions(map, 0.05);
  options.insert(options.end(), {"-o", "manager.components.preactivation:AtlasLoader0"});
  // The child inherits this thread's affinity.
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
  // The first core this thread may use, which need not be core 0: the machine or a container can
  // restrict the set, and pinning to a core outside it fails.
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  // Start is deliberately not wrapped in ASSERT_NO_FATAL_FAILURE here. Its failure would return at
  // once and leave the test thread pinned to one core for the tests that follow; the affinity is
  // restored first and the failure checked after that.
  Start(options);
  ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
  ASSERT_FALSE(HasFatalFailure());
  // Up to 6000 x 10 ms, about a minute, since the single core makes everything before the
  // decomposition slower too.
  for (int i = 0; i < 6000 && Stderr().find("Spatial network is constructed.") == std::string::npos && child->running();
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(Stderr().find("Spatial network is constructed."), std::string::npos) << Stderr();
  // Into the cut pass.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The steady clock is used because an adjustment of the system time would distort the measured
  // interval.
  const auto signalled = std::chrono::steady_clock::now();
  child->signal(SIGINT);
  EXPECT_EQ(child->wait(), 0) << Stderr();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  // A fraction of a second even on a loaded machine, against the seconds the cut pass has left.
  EXPECT_LT(seconds, 2.5);
  const std::string err = Stderr();
  EXPECT_NE(err.find("Stopped: the spatial network of \"" + map + "\" is not built."), std::string::npos) << err;
  // The generated count follows the decomposition, so its absence confirms that the signal took
  // effect before that was complete.
  EXPECT_EQ(err.find("Number of generated Subareas"), std::string::npos) << err;
  EXPECT_TRUE(CORBA::is_nil(RTC::RTObject_var(Find()))) << "the name is still bound";
}

TEST_F(AtlasLoaderProcess, EachActivationBuildsTheNetworkThatDeactivationDiscards) {
  // The component's numbered pictures are expected in this folder further down; it is made before
  // the process starts.
  fs::create_directory(dir.path() + "/Images");
  const std::string mapFile = WriteKnownImage(dir);
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(mapFile, kKnownScale)));
  Pax::AreaInfoService_var areas = AreaService();
  ASSERT_FALSE(CORBA::is_nil(areas));
  Pax::TimedAreaInfo_var inactive = areas->getAreaInfo();
  EXPECT_EQ(inactive->data.length(), 0u);

  Activate();
  const std::string console = Stderr();
  const std::string banner =
      "------------------------------------------------------------+\n"
      " AtlasLoader Component (Ver. 29th July 2011)\n"
      "------------------------------------------------------------+\n\n";
  // Position 0 means that nothing at all is printed ahead of the banner.
  EXPECT_EQ(console.find(banner), 0u) << console;
  EXPECT_EQ(CountOf(console, "AtlasLoader Component"), 1) << console;
  const size_t constructed = console.find("Spatial network is constructed.\n");
  const size_t generatedAt = console.find("\nNumber of generated Subareas = ");
  const size_t optimisedAt = console.find("Number of optimised Subareas = ");
  ASSERT_NE(constructed, std::string::npos) << console;
  ASSERT_NE(optimisedAt, std::string::npos) << console;
  // generatedAt has no check of its own: when the line is missing it is npos, the largest size_t,
  // and the next comparison fails.
  EXPECT_LT(constructed, generatedAt);
  EXPECT_LT(generatedAt, optimisedAt);
  const int generated = CountAfter(console, "Number of generated Subareas = ");
  const int optimised = CountAfter(console, "Number of optimised Subareas = ");
  EXPECT_GT(optimised, 0);
  EXPECT_LE(optimised, generated);

  Pax::TimedAreaInfo_var active = areas->getAreaInfo();
  // The service must hand out the reduced network, so the reply's length is tied to the optimised
  // count printed on the console, not to the generated one.
  ASSERT_EQ(active->data.length(), static_cast<CORBA::ULong>(optimised));
  ExpectLinksPaired(active.in());
  for (const char* file : {"atlas.txt", "Images/0000.png", "Images/0001.png", "Images/0002.png", "Images/Polygons.png"})
    EXPECT_TRUE(fs::exists(dir.path() + "/" + file)) << file;

  // The atlas tool runs the same pipeline on the same map and parameters.
  TempDir toolDir;
  // The tool works in a folder of its own, which keeps its files apart from the component's. Scale
  // and radius must equal those the component runs with, or the networks would differ.
  ASSERT_NO_FATAL_FAILURE(RunAtlasNetwork(toolDir, mapFile, kKnownScale, 0.5));
  ExpectMatchesJson(active.in(), nlohmann::json::parse(ReadText(toolDir.path() + "/network.json")));

  Deactivate();
  Pax::TimedAreaInfo_var deactivated = areas->getAreaInfo();
  EXPECT_EQ(deactivated->data.length(), 0u);

  Activate();
  // The console text accumulates over the life of the process, so two activations give two lines,
  // while the banner stays at one.
  EXPECT_EQ(CountOf(Stderr(), "Number of optimised Subareas = "), 2);
  Pax::TimedAreaInfo_var again = areas->getAreaInfo();
  // The first reply belongs to the client and outlives the deactivation, so it can be compared
  // with the rebuilt network, which must be the same.
  ExpectSameNetwork(active.in(), again.in());
  EXPECT_EQ(CountOf(Stderr(), "AtlasLoader Component"), 1);
  ExpectCleanExitOnSigint();
}

TEST_F(AtlasLoaderProcess, AreaRequestsDuringActivationSeeNoNetworkOrTheReducedOne) {
  // Large enough that the steps under the lock (above all the most open point's search over
  // every pixel) take a while, with few walls so that the rest stays quick.
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteRooms(dir, "large.png", 2400, 1800), kKnownScale)));
  Pax::AreaInfoService_var areas = AreaService();
  ASSERT_FALSE(CORBA::is_nil(areas));

  std::atomic<bool> activated{false};
  // One vector per thread, all created before the threads start and never resized while they run.
  // The references stay valid and no lock is needed.
  std::vector<std::vector<CORBA::ULong>> seen(4);
  std::vector<std::thread> requesters;
  requesters.reserve(seen.size());
  for (std::vector<CORBA::ULong>& sizes : seen) {
    requesters.emplace_back([&areas, &activated, &sizes] {
      bool last = false;
      while (!last) {
        // The flag is read before the request, not after it. The last request is thus sent once
        // the activation has returned and must see the finished network; the other order could end
        // on an earlier reply.
        last = activated.load();
        Pax::TimedAreaInfo_var reply = areas->getAreaInfo();
        sizes.push_back(reply->data.length());
      }
    });
  }
  std::thread activation([this, &activated] {
    Activate();
    activated = true;
  });
  // The flag also ends the wait, so an activation that never prints the line cannot leave the test
  // hanging here.
  while (Stderr().find("\nNumber of generated Subareas = ") == std::string::npos && !activated)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Sent while the network is being reduced, or just after: either way it must see the end.
  Pax::TimedAreaInfo_var midway = areas->getAreaInfo();
  activation.join();
  for (std::thread& t : requesters) t.join();

  const std::string console = Stderr();
  const int generated = CountAfter(console, "Number of generated Subareas = ");
  const CORBA::ULong optimised = static_cast<CORBA::ULong>(CountAfter(console, "Number of optimised Subareas = "));
  // Replies are told apart by their length alone. If the reduction removed nothing, an unreduced
  // network would pass as the final one and the checks below would mean nothing.
  ASSERT_LT(optimised, static_cast<CORBA::ULong>(generated)) << "the map must lose subareas to the reduction";
  EXPECT_EQ(midway->data.length(), optimised);
  for (const std::vector<CORBA::ULong>& sizes : seen) {
    // A length between 0 and the generated count, other than the optimised one, would be a network
    // seen halfway through its construction.
    for (CORBA::ULong size : sizes) EXPECT_TRUE(size == 0 || size == optimised) << size;
    EXPECT_EQ(sizes.back(), optimised);
  }
  Pax::TimedAreaInfo_var after = areas->getAreaInfo();
  ExpectLinksPaired(after.in());
}

// Scale and image follow different paths: the scale shows in map replies after the activation, but
// the new image only after the next configuration request.
TEST_F(AtlasLoaderProcess, RemoteConfigurationReachesTheMapServiceAsDocumented) {
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteKnownImage(dir), kKnownScale)));
  Zirn::AbsoluteMapService_var map = MapService();
  ASSERT_FALSE(CORBA::is_nil(map));
  map->getAbsoluteOGMapConfig();
  const double newScale = 0.1;
  SetConfiguration("InputMapScale", "0.1");
  SetConfiguration("MapData", WriteRooms(dir, "small.png", 200, 100));
  Activate();

  // The new scale at once, in the reply and in the mapping of the origin to cells; the image
  // is still the one the last configuration request loaded.
  Zirn::TimedAbsoluteOGMapData_var window = map->getAbsoluteOGMap(10.5 * newScale, 10.5 * newScale, 2, 2);
  EXPECT_EQ(window->mapconfig.xScale, newScale);
  EXPECT_EQ(window->mapconfig.yScale, newScale);
  EXPECT_EQ(window->mapconfig.width, static_cast<CORBA::ULong>(kKnownWidth));
  ASSERT_EQ(window->cells.length(), 4u);
  // The bottom row comes first, so cell 0 is row 11, column 10 (grey 90, octet 35) and cell 3 is
  // row 10, column 11 (grey 60, octet 23).
  EXPECT_EQ(window->cells[0], 90 * 100 / 255);
  EXPECT_EQ(window->cells[3], 60 * 100 / 255);

  const RTC::OGMapConfig config = map->getAbsoluteOGMapConfig();
  EXPECT_EQ(config.width, 200u);
  EXPECT_EQ(config.height, 100u);
  EXPECT_EQ(config.xScale, newScale);
  Zirn::TimedAbsoluteOGMapData_var reloaded = map->getAbsoluteOGMap(0.0, 0.0, 1, 1);
  EXPECT_EQ(reloaded->mapconfig.width, 200u);
  // 100 is the octet of a white pixel, so the corner now comes from the new image.
  EXPECT_EQ(reloaded->cells[0], 100);
}

TEST_F(AtlasLoaderProcess, RefusedNumbersFallBackToTheirDefaultsWithOneLineEach) {
  const std::string mapFile = WriteKnownImage(dir);
  std::vector<std::string> options = MapOptions(mapFile, kKnownScale);
  // The value is given on the command line, so the refusal has to happen at start-up; the second
  // refusal below arrives through the remote configuration instead.
  options.insert(options.end(), {"-o", "Atlas.AtlasLoader0.conf.default.RobotSafetyRadius:inf"});
  ASSERT_NO_FATAL_FAILURE(Start(options));
  Zirn::AbsoluteMapService_var map = MapService();
  Pax::AreaInfoService_var areas = AreaService();
  ASSERT_FALSE(CORBA::is_nil(map) || CORBA::is_nil(areas));
  EXPECT_EQ(CountOf(Stderr(), "RobotSafetyRadius: \"inf\" is not a finite number; the default 0.5 is used\n"), 1)
      << Stderr();

  // The network of the default radius, as `atlas network` builds it.
  Activate();
  TempDir toolDir;
  ASSERT_NO_FATAL_FAILURE(RunAtlasNetwork(toolDir, mapFile, kKnownScale, 0.5));
  Pax::TimedAreaInfo_var built = areas->getAreaInfo();
  ExpectMatchesJson(built.in(), nlohmann::json::parse(ReadText(toolDir.path() + "/network.json")));

  // Not the previous value, 0.05: the default.
  SetConfiguration("InputMapScale", "abc");
  // The component is still active from the first build, so it has to be deactivated before another
  // activation can take up the new value.
  Deactivate();
  Activate();
  EXPECT_EQ(CountOf(Stderr(), "InputMapScale: \"abc\" is not a finite number; the default 0.1 is used\n"), 1)
      << Stderr();
  EXPECT_EQ(map->getAbsoluteOGMapConfig().xScale, 0.1);
  ExpectCleanExitOnSigint();
}

// The configuration once answered the previous map's size for a map it could not read, and
// nothing was printed.
TEST_F(AtlasLoaderProcess, MapConfigOfAnUnreadableMapAnswersNoImageAndPrintsOneLine) {
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteKnownImage(dir), kKnownScale)));
  Zirn::AbsoluteMapService_var map = MapService();
  ASSERT_FALSE(CORBA::is_nil(map));
  // A readable map is loaded first, so that a size left over from it would show up in the answers
  // for the missing one.
  EXPECT_EQ(map->getAbsoluteOGMapConfig().width, static_cast<CORBA::ULong>(kKnownWidth));
  const std::string missing = dir.path() + "/missing.png";
  SetConfiguration("MapData", missing);
  Activate();

  const RTC::OGMapConfig config = map->getAbsoluteOGMapConfig();
  EXPECT_EQ(config.width, 0u);
  EXPECT_EQ(config.height, 0u);
  // The scale comes from the configuration and not from the image, so it is answered even when
  // there is no image.
  EXPECT_EQ(config.xScale, kKnownScale);
  Zirn::TimedAbsoluteOGMapData_var window = map->getAbsoluteOGMap(0.0, 0.0, 1, 1);
  // The earlier image is dropped, not kept: windows now report a size of zero as well.
  EXPECT_EQ(window->mapconfig.width, 0u);
  const std::string line =
      "Error: cannot read map image \"" + missing + "\": no such file; the map service serves no image.\n";
  // The activation meets the same missing file, but its message ends differently, with "no spatial
  // network is built". Only the map service's own line is counted here.
  EXPECT_EQ(CountOf(Stderr(), line), 1) << Stderr();
  ExpectCleanExitOnSigint();
}

TEST_F(AtlasLoaderProcess, UnreadableMapAtActivationLeavesTheComponentUsable) {
  const std::string broken = dir.write("broken.png", "not an image");
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(broken, kKnownScale)));
  Pax::AreaInfoService_var areas = AreaService();
  Zirn::AbsoluteMapService_var map = MapService();
  ASSERT_FALSE(CORBA::is_nil(areas) || CORBA::is_nil(map));

  Activate();
  std::string console = Stderr();
  // Counted before the configuration request below, which reads the same file and would report it
  // again.
  EXPECT_EQ(CountOf(console, broken), 1) << console;
  EXPECT_EQ(console.find("Number of generated Subareas"), std::string::npos) << console;
  Pax::TimedAreaInfo_var empty = areas->getAreaInfo();
  EXPECT_EQ(empty->data.length(), 0u);
  const RTC::OGMapConfig config = map->getAbsoluteOGMapConfig();
  EXPECT_EQ(config.width, 0u);
  EXPECT_EQ(config.xScale, kKnownScale);
  // A map that cannot be read does not put the component into the error state, so the ordinary
  // deactivate and activate are enough to recover.
  EXPECT_EQ(ec->get_component_state(rtc), RTC::ACTIVE_STATE);

  SetConfiguration("MapData", WriteKnownImage(dir));
  Deactivate();
  Activate();
  console = Stderr();
  const int optimised = CountAfter(console, "Number of optimised Subareas = ");
  EXPECT_GT(optimised, 0) << console;
  Pax::TimedAreaInfo_var built = areas->getAreaInfo();
  EXPECT_EQ(built->data.length(), static_cast<CORBA::ULong>(optimised));
  ExpectCleanExitOnSigint();
}

TEST_F(AtlasLoaderProcess, MapsRefusedAtActivationGiveOneLineNamingTheFileAndLeaveTheComponentUsable) {
  const std::string known = WriteKnownImage(dir);  // 400 x 300 pixels
  const std::string badResolution = dir.write("bad_resolution.yaml", "image: known.png\nresolution: fine\n");
  const std::string lostImage = dir.write("lost_image.yaml", "image: lost.pgm\nresolution: 0.05\n");
  const std::string overLimit = dir.write("over_limit.yaml", "image: known.png\nresolution: 0.05\n");
  // The limit 119999 is one less than the 400 x 300 = 120000 pixels of the image. The YAML files
  // name their image relative to their own folder, and the messages give the resolved path. Cases
  // about other faults use a limit far above the image's size, so that it plays no part.
  const struct {
    const char* what;
    std::string mapData;
    std::string maxMapPixels;
    std::string line;
  } cases[] = {
      {"an image over MaxMapPixels", known, "119999",
       "cannot read map image \"" + known + "\": image of 400 x 300 pixels is larger than the limit of 119999 pixels"},
      {"a map YAML's image over MaxMapPixels", overLimit, "119999",
       "cannot read map YAML \"" + overLimit + "\": field \"image\": \"" + known +
           "\": image of 400 x 300 pixels is larger than the limit of 119999 pixels"},
      {"a map YAML with a bad resolution", badResolution, "268435456",
       "cannot read map YAML \"" + badResolution +
           "\": field \"resolution\": must be a finite number of metres per pixel above 0, not \"fine\""},
      {"a map YAML whose image is missing", lostImage, "268435456",
       "cannot read map YAML \"" + lostImage + "\": field \"image\": \"" + dir.path() + "/lost.pgm\": no such file"},
  };
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(known, kKnownScale)));
  Pax::AreaInfoService_var areas = AreaService();
  ASSERT_FALSE(CORBA::is_nil(areas));
  // Each round begins and ends with the component inactive, so each Activate reads the map and
  // limit just set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetConfiguration("MapData", c.mapData);
    SetConfiguration("MaxMapPixels", c.maxMapPixels);
    Activate();
    const std::string console = Stderr();
    // The text is matched from line break to line break, so nothing else may share the line. The
    // console keeps the earlier cases' output, but each expected line is different, so the count
    // stays at one.
    EXPECT_EQ(CountOf(console, "\nError: " + c.line + "; no spatial network is built.\n"), 1) << console;
    Pax::TimedAreaInfo_var empty = areas->getAreaInfo();
    EXPECT_EQ(empty->data.length(), 0u);
    EXPECT_EQ(ec->get_component_state(rtc), RTC::ACTIVE_STATE);
    Deactivate();
  }
  // Checked over the whole console: none of the four refused maps got as far as the decomposition.
  EXPECT_EQ(CountOf(Stderr(), "Number of generated Subareas"), 0);

  // At the limit the image is read.
  SetConfiguration("MapData", known);
  // Exactly 400 x 300 pixels: the limit is inclusive, and one less was refused above.
  SetConfiguration("MaxMapPixels", "120000");
  Activate();
  const int optimised = CountAfter(Stderr(), "Number of optimised Subareas = ");
  EXPECT_GT(optimised, 0) << Stderr();
  Pax::TimedAreaInfo_var built = areas->getAreaInfo();
  EXPECT_EQ(built->data.length(), static_cast<CORBA::ULong>(optimised));
  ExpectCleanExitOnSigint();
}

}  // namespace
}  // namespace atlas::component_test
