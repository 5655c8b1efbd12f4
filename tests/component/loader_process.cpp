/*
 * Starts the loader component as a child process and talks to it over CORBA, as the fixture and
 * the helpers of the component tests. Start launches the program in a temporary folder and polls
 * the name server until the component appears; only then are rtc and ec set, which the service,
 * activation and configuration calls depend on. Console output goes to files in that folder and is
 * read back as text. The remaining functions draw the test maps, run the command line tool and
 * compare networks. ExpectCleanExitOnSigint ends the process, and TearDown calls it if a test has
 * not.
 */
#include "tests/component/loader_process.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <thread>

#include "rtm/NVUtil.h"
#include "rtm/RtcDirectory.h"

// Under ThreadSanitizer: reports from uninstrumented libraries are not ours (see the file).
extern "C" const char* __tsan_default_options() { return "suppressions=" ATLAS_TSAN_SUPPRESSIONS; }

namespace atlas::component_test {

// A script for sh -c: the first word after it becomes $0, the folder, and the rest the command to
// run. exec replaces the shell by that command, so a signal sent to the child reaches the program
// itself and the exit status is the program's. Options already in TSAN_OPTIONS are kept.
const char* const kInFolder =
    "cd \"$0\" && TSAN_OPTIONS=\"$TSAN_OPTIONS suppressions=" ATLAS_TSAN_SUPPRESSIONS "\" exec \"$@\"";

namespace {

// Three black rooms side by side on white. At 400 x 300 each room is (400 - 80) / 3 = 106 wide,
// starting at x = 20, 146 and 272. Two openings join them: one 20 x 50 at (126, 100) and one only
// 4 pixels high at (252, 150). A white block of 20 x 20 stands in the first room at (66, 100). The
// width must exceed 82 and the height 40, or the rooms have no area.
cv::Mat ThreeRooms(int width, int height) {
  cv::Mat map(height, width, CV_8UC1, cv::Scalar(255));
  const int room = (width - 80) / 3;
  for (int k = 0; k < 3; ++k) map(cv::Rect(20 + k * (room + 20), 20, room, height - 40)).setTo(0);
  map(cv::Rect(20 + room, height / 3, 20, height / 6)).setTo(0);
  map(cv::Rect(40 + 2 * room, height / 2, 20, 4)).setTo(0);
  map(cv::Rect(width / 6, height / 3, 20, 20)).setTo(255);
  return map;
}

}  // namespace

std::string WriteKnownImage(const runtime_test::TempDir& dir) {
  cv::Mat map = ThreeRooms(kKnownWidth, kKnownHeight);
  // The special greys lie in the white margin of 20 pixels, so they leave the rooms as they are.
  // PNG is lossless, which the exact comparisons of cells need.
  for (int c = 0; c < 7; ++c) map.at<uchar>(0, c) = static_cast<uchar>(kEncodedGreys[c]);
  // at() takes the row first: 30 and 60 are in row 10, 90 and 120 below them in row 11.
  map.at<uchar>(10, 10) = 30;
  map.at<uchar>(10, 11) = 60;
  map.at<uchar>(11, 10) = 90;
  map.at<uchar>(11, 11) = 120;
  std::string file = dir.path() + "/known.png";
  EXPECT_TRUE(cv::imwrite(file, map));
  return file;
}

std::string WriteRooms(const runtime_test::TempDir& dir, const std::string& name, int width, int height) {
  std::string file = dir.path() + "/" + name;
  EXPECT_TRUE(cv::imwrite(file, ThreeRooms(width, height)));
  return file;
}

// A file that does not exist yet reads as an empty text, so the console can be polled while the
// process is starting.
std::string ReadText(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void RunAtlasNetwork(const runtime_test::TempDir& dir, const std::string& map, double scale, double radius) {
  // to_string writes six decimals, 0.05 as "0.050000". MapOptions formats the scale in the same
  // way, so tool and component read the same number.
  runtime_test::ChildProcess tool("/bin/sh",
                                  {"-c", kInFolder, dir.path(), ATLAS_PROGRAM, "network", map, "--scale",
                                   std::to_string(scale), "--radius", std::to_string(radius), "--json", "network.json"},
                                  dir.path() + "/tool.out");
  ASSERT_EQ(tool.wait(), 0) << tool.output();
}

int CountOf(const std::string& text, const std::string& piece) {
  int count = 0;
  // Moves on by one character, so overlapping matches count too.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

int CountAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  // Uses the first occurrence and gives -1 if there is none; stoi skips leading blanks and stops
  // at the first character that is no digit.
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

// sec is widened before the multiplication, as 32 bits would overflow after about 49 days. 2 s and
// 345000000 ns give 2345.
std::uint64_t Milliseconds(const RTC::Time& tm) { return std::uint64_t{tm.sec} * 1000 + tm.nsec / 1000000; }

// Areas, vertexes and links must agree in order as well as in value, and coordinates exactly. The
// lengths are asserted first because the loops index both replies by the expected one's length.
void ExpectSameNetwork(const Pax::TimedAreaInfo& expected, const Pax::TimedAreaInfo& actual) {
  ASSERT_EQ(expected.data.length(), actual.data.length());
  for (CORBA::ULong i = 0; i < expected.data.length(); ++i) {
    const Pax::AreaInfo& e = expected.data[i];
    const Pax::AreaInfo& a = actual.data[i];
    EXPECT_EQ(e.id, a.id);
    EXPECT_EQ(e.population, a.population);
    ASSERT_EQ(e.vertexes.length(), a.vertexes.length()) << "area " << e.id;
    for (CORBA::ULong v = 0; v < e.vertexes.length(); ++v) {
      EXPECT_EQ(e.vertexes[v].x, a.vertexes[v].x);
      EXPECT_EQ(e.vertexes[v].y, a.vertexes[v].y);
    }
    ASSERT_EQ(e.links.length(), a.links.length()) << "area " << e.id;
    for (CORBA::ULong k = 0; k < e.links.length(); ++k) {
      EXPECT_EQ(e.links[k].id, a.links[k].id);
      EXPECT_EQ(e.links[k].boder.p1.x, a.links[k].boder.p1.x);
      EXPECT_EQ(e.links[k].boder.p1.y, a.links[k].boder.p1.y);
      EXPECT_EQ(e.links[k].boder.p2.x, a.links[k].boder.p2.x);
      EXPECT_EQ(e.links[k].boder.p2.y, a.links[k].boder.p2.y);
    }
  }
}

namespace {

// The end points must come in the same order; a border with p1 and p2 exchanged does not match.
bool SameBorder(const Pax::BorderLine& a, const Pax::BorderLine& b) {
  return a.p1.x == b.p1.x && a.p1.y == b.p1.y && a.p2.x == b.p2.x && a.p2.y == b.p2.y;
}

}  // namespace

// Looks up the area each link leads to and requires a link back over the same border. A link to an
// id that is not in the reply stays unpaired and fails. An empty reply passes, so callers check
// the length themselves.
void ExpectLinksPaired(const Pax::TimedAreaInfo& reply) {
  for (CORBA::ULong i = 0; i < reply.data.length(); ++i) {
    const Pax::AreaInfo& area = reply.data[i];
    EXPECT_EQ(area.population, 0);
    EXPECT_GE(area.vertexes.length(), 3u) << "area " << area.id;
    for (CORBA::ULong k = 0; k < area.links.length(); ++k) {
      const Pax::AreaLink& link = area.links[k];
      bool paired = false;
      for (CORBA::ULong j = 0; j < reply.data.length(); ++j) {
        if (reply.data[j].id != link.id) continue;
        for (CORBA::ULong b = 0; b < reply.data[j].links.length(); ++b) {
          const Pax::AreaLink& back = reply.data[j].links[b];
          paired = paired || (back.id == area.id && SameBorder(back.boder, link.boder));
        }
      }
      EXPECT_TRUE(paired) << "link " << area.id << " -> " << link.id;
    }
  }
}

// The JSON holds a vertex as [x, y] and a border as [[x, y], [x, y]]. Sizes are asserted before
// indexing, since operator[] on a const json does not check its bounds. Numbers are compared
// exactly, which requires the file to carry enough digits to read back.
void ExpectMatchesJson(const Pax::TimedAreaInfo& reply, const nlohmann::json& network) {
  const nlohmann::json& subareas = network.at("subareas");
  ASSERT_EQ(subareas.size(), reply.data.length());
  for (CORBA::ULong i = 0; i < reply.data.length(); ++i) {
    const Pax::AreaInfo& area = reply.data[i];
    const nlohmann::json& s = subareas[i];
    EXPECT_EQ(s.at("id").get<int>(), area.id);
    EXPECT_EQ(s.at("population").get<int>(), area.population);
    ASSERT_EQ(s.at("vertexes").size(), area.vertexes.length());
    for (CORBA::ULong v = 0; v < area.vertexes.length(); ++v) {
      EXPECT_EQ(s["vertexes"][v][0].get<double>(), area.vertexes[v].x);
      EXPECT_EQ(s["vertexes"][v][1].get<double>(), area.vertexes[v].y);
    }
    ASSERT_EQ(s.at("links").size(), area.links.length());
    for (CORBA::ULong k = 0; k < area.links.length(); ++k) {
      const nlohmann::json& link = s["links"][k];
      EXPECT_EQ(link.at("id").get<int>(), area.links[k].id);
      EXPECT_EQ(link["border"][0][0].get<double>(), area.links[k].boder.p1.x);
      EXPECT_EQ(link["border"][0][1].get<double>(), area.links[k].boder.p1.y);
      EXPECT_EQ(link["border"][1][0].get<double>(), area.links[k].boder.p2.x);
      EXPECT_EQ(link["border"][1][1].get<double>(), area.links[k].boder.p2.y);
    }
  }
}

void AtlasLoaderProcess::Start(const std::vector<std::string>& options) {
  // The redirection is appended to the script's exec and thus happens after the cd, which puts
  // stderr.txt into the test's folder. The test's own options come after the common ones.
  std::vector<std::string> args = {"-c", std::string(kInFolder) + " 2>stderr.txt", dir.path(), ATLAS_LOADER_COMP};
  for (const std::string& o : runtime_test::componentOptions(names.address())) args.push_back(o);
  args.insert(args.end(), options.begin(), options.end());
  child = std::make_unique<runtime_test::ChildProcess>("/bin/sh", args, dir.path() + "/stdout.txt");
  // There is no time limit: the loop ends when the name appears or when the process has exited,
  // and the ASSERT then tells the two apart.
  while (CORBA::is_nil(rtc) && child->running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    rtc = Find();
  }
  ASSERT_FALSE(CORBA::is_nil(rtc)) << "AtlasLoader0 never appeared in the name server\n" << Stderr();
  RTC::ExecutionContextList_var owned = rtc->get_owned_contexts();
  ASSERT_EQ(owned->length(), 1u);
  // owned releases its references when Start returns, so ec needs one of its own.
  ec = RTC::ExecutionContext::_duplicate(owned[0]);
}

void AtlasLoaderProcess::TearDown() {
  // Does nothing if Start never created the child or if the test has already ended it.
  if (child != nullptr && child->running()) ExpectCleanExitOnSigint();
}

std::vector<std::string> AtlasLoaderProcess::MapOptions(const std::string& map, double scale) {
  return {"-o", "Atlas.AtlasLoader0.conf.default.MapData:" + map, "-o",
          "Atlas.AtlasLoader0.conf.default.InputMapScale:" + std::to_string(scale)};
}

RTC::RTObject_ptr FindComponent(CORBA::ORB_ptr orb, const std::string& name_server, const std::string& instance) {
  // The leading slash prevents a match with a longer instance name that merely ends the same way.
  // The first match is returned, and the caller owns the reference.
  const std::string suffix = "/" + instance + ".rtc";
  for (const RTC::DirectoryEntry& e : RTC::listComponents(orb, name_server)) {
    if (e.path.size() > suffix.size() && e.path.compare(e.path.size() - suffix.size(), suffix.size(), suffix) == 0)
      return RTC::RTObject::_narrow(e.object);
  }
  return RTC::RTObject::_nil();
}

RTC::RTObject_ptr AtlasLoaderProcess::Find() { return FindComponent(orb, names.address(), "AtlasLoader0"); }

std::string AtlasLoaderProcess::Stderr() const { return ReadText(dir.path() + "/stderr.txt"); }

// Obtains a service reference as a peer does: it connects the port, reads the reference as text
// from the connector's properties and disconnects again. The caller owns the result.
CORBA::Object_ptr ProvidedObject(CORBA::ORB_ptr orb, RTC::RTObject_ptr rtc, const std::string& instance,
                                 const std::string& port_name, const std::string& key) {
  RTC::PortServiceList_var ports = rtc->get_ports();
  for (CORBA::ULong i = 0; i < ports->length(); ++i) {
    RTC::PortProfile_var profile = ports[i]->get_port_profile();
    if (std::string(profile->name.in()) != instance + "." + port_name) continue;
    RTC::ConnectorProfile connector;
    connector.name = port_name.c_str();
    connector.connector_id = "";
    // The sequence must have its length before an element is assigned, and it releases that
    // element later, hence the _duplicate.
    connector.ports.length(1);
    connector.ports[0] = RTC::PortService::_duplicate(ports[i]);
    NVUtil::appendString(connector.properties, "port.port_type", "CorbaPort");
    // connect takes the profile as an inout argument: the port adds its properties to it, which
    // the lookup below reads, and the id that disconnect needs.
    EXPECT_EQ(ports[i]->connect(connector), RTC::RTC_OK);
    std::string ior;
    EXPECT_TRUE(NVUtil::findString(connector.properties, key.c_str(), ior));
    EXPECT_EQ(ports[i]->disconnect(connector.connector_id), RTC::RTC_OK);
    return orb->string_to_object(ior.c_str());
  }
  ADD_FAILURE() << "no port " << port_name;
  return CORBA::Object::_nil();
}

Pax::AreaInfoService_ptr AreaServiceOf(CORBA::ORB_ptr orb, RTC::RTObject_ptr rtc, const std::string& instance) {
  // The _var releases the untyped reference; _narrow returns a separate one, which passes to the
  // caller.
  CORBA::Object_var obj =
      ProvidedObject(orb, rtc, instance, "AreaInfoService", "port.Pax::AreaInfoService.AreaInfoService");
  return Pax::AreaInfoService::_narrow(obj);
}

Zirn::AbsoluteMapService_ptr AtlasLoaderProcess::MapService() {
  CORBA::Object_var obj = ProvidedObject(orb, rtc, "AtlasLoader0", "AbsoluteMapService",
                                         "port.Zirn::AbsoluteMapService.AbsoluteMapService");
  return Zirn::AbsoluteMapService::_narrow(obj);
}

Pax::AreaInfoService_ptr AtlasLoaderProcess::AreaService() { return AreaServiceOf(orb, rtc, "AtlasLoader0"); }

// A failure leaves only this function, and the test goes on unless the call is wrapped in
// ASSERT_NO_FATAL_FAILURE.
void AtlasLoaderProcess::Activate() { ASSERT_EQ(ec->activate_component(rtc), RTC::RTC_OK); }

void AtlasLoaderProcess::Deactivate() { ASSERT_EQ(ec->deactivate_component(rtc), RTC::RTC_OK); }

// The set carries the one parameter to change. Storing the values is not enough: the set "default"
// is then activated to put them into use.
void AtlasLoaderProcess::SetConfiguration(const char* param, const std::string& value) {
  SDOPackage::Configuration_var config = rtc->get_configuration();
  SDOPackage::ConfigurationSet set;
  set.id = "default";
  set.description = "";
  NVUtil::appendString(set.configuration_data, param, value.c_str());
  ASSERT_TRUE(config->set_configuration_set_values(set));
  ASSERT_TRUE(config->activate_configuration_set("default"));
}

void AtlasLoaderProcess::ExpectCleanExitOnSigint() {
  child->signal(SIGINT);
  // The process must be gone before the name server is asked, as the component has to remove its
  // name while shutting down. Status 0 also rules out an end by the signal itself.
  EXPECT_EQ(child->wait(), 0) << Stderr();
  EXPECT_TRUE(CORBA::is_nil(Find())) << "the name is still bound";
}

}  // namespace atlas::component_test
