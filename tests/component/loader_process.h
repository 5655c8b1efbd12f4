// Helpers of the component tests: AtlasLoaderComp started in a folder of its own behind a real
// omniNames, its services reached as a peer reaches them, the maps it is given, and checks of
// the area replies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Pax.hh"
#include "Zirn.hh"
#include "rtm/RTC.h"
#include "tests/runtime/test_support.h"

namespace atlas::component_test {

// `sh -c` text that runs "$@" in the folder "$0", passing on the ThreadSanitizer suppressions.
extern const char* const kInFolder;

constexpr double kKnownScale = 0.05;
constexpr int kKnownWidth = 400;
constexpr int kKnownHeight = 300;
// Grey levels along the known image's top row, and their octet encodings.
constexpr int kEncodedGreys[] = {0, 1, 20, 127, 128, 254, 255};
constexpr int kEncodedOctets[] = {0, 0, 7, 49, 50, 99, 100};

// The maps are three rooms side by side: a wide door joins the first two, one too narrow for
// the robot leads to the third, so the reduced network is smaller than the generated one.
// kKnownWidth x kKnownHeight pixels: the three rooms, kEncodedGreys at (0..6, 0), and the
// distinct greys 30, 60 (row 10) and 90, 120 (row 11) in columns 10 and 11. Returns its path.
std::string WriteKnownImage(const runtime_test::TempDir& dir);
// The three rooms on `width` x `height` pixels, written as `name` in `dir`.
std::string WriteRooms(const runtime_test::TempDir& dir, const std::string& name, int width, int height);

std::string ReadText(const std::string& file);
int CountOf(const std::string& text, const std::string& piece);
// The number printed after `label` on its first occurrence, -1 when absent.
int CountAfter(const std::string& text, const std::string& label);
std::uint64_t Milliseconds(const RTC::Time& tm);

void ExpectSameNetwork(const Pax::TimedAreaInfo& expected, const Pax::TimedAreaInfo& actual);
// Population 0, an outline, and every link naming an area that links back across the same border.
void ExpectLinksPaired(const Pax::TimedAreaInfo& reply);
// The reply against the JSON of `atlas network --json` on the same map and parameters.
void ExpectMatchesJson(const Pax::TimedAreaInfo& reply, const nlohmann::json& network);
// Runs `atlas network MAP --scale S --radius R --json network.json` in `dir`, which then holds
// "network.json" and "atlas.txt"; fails the test when atlas does not exit 0.
void RunAtlasNetwork(const runtime_test::TempDir& dir, const std::string& map, double scale, double radius);

// The component bound as "<host>.host_cxt/<instance>.rtc" in the name server, or nil.
RTC::RTObject_ptr FindComponent(CORBA::ORB_ptr orb, const std::string& name_server, const std::string& instance);
// The object `rtc`'s provider port `<instance>.<port_name>` publishes under `key` to a
// connection naming that port alone; the connection is dropped again, the servant stays.
CORBA::Object_ptr ProvidedObject(CORBA::ORB_ptr orb, RTC::RTObject_ptr rtc, const std::string& instance,
                                 const std::string& port_name, const std::string& key);
Pax::AreaInfoService_ptr AreaServiceOf(CORBA::ORB_ptr orb, RTC::RTObject_ptr rtc, const std::string& instance);

// One AtlasLoaderComp per test, in a folder of its own (its working directory), with its
// standard error in "stderr.txt" there. Every process is ended with SIGINT at the end, so that
// an unclean exit (a sanitizer's report among them) fails the test.
class AtlasLoaderProcess : public ::testing::Test {
 protected:
  // Starts the component with the test options and `options`; returns once it is in the name
  // server.
  void Start(const std::vector<std::string>& options);
  void TearDown() override;

  // The component's own options for a map file and a scale, in the key form per instance.
  static std::vector<std::string> MapOptions(const std::string& map, double scale);

  RTC::RTObject_ptr Find();
  std::string Stderr() const;
  Zirn::AbsoluteMapService_ptr MapService();
  Pax::AreaInfoService_ptr AreaService();
  void Activate();
  void Deactivate();
  // As a tool changes a parameter: merged into the active set, which is activated again; the
  // component takes the values at its next update point (before its next activation).
  void SetConfiguration(const char* param, const std::string& value);
  void ExpectCleanExitOnSigint();

  runtime_test::TempDir dir;
  runtime_test::NameServer names;
  CORBA::ORB_ptr orb = runtime_test::clientOrb();
  std::unique_ptr<runtime_test::ChildProcess> child;
  RTC::RTObject_var rtc;
  RTC::ExecutionContext_var ec;
};

}  // namespace atlas::component_test
