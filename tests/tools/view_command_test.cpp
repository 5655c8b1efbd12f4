// `atlas view` run as a user runs it: the real program on the default map, on a network JSON
// with its map, and on a map YAML, in a directory of the test's own. The SVG is read back by
// libxml2 and the GeoJSON by a JSON parser, and both are held against the network JSON that
// `atlas network --json` writes for the same map.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/vectorize/map_files.h"
#include "tests/view/view_test_support.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string kDefaultMap = ATLAS_SOURCE_DIR "/data/atlas.png";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

using testing_support::ReadFile;
using testing_support::WriteFile;

// A border as a set of two end points, so that either orientation is the same border.
using Border = std::pair<std::pair<double, double>, std::pair<double, double>>;
// Two linked subareas (smaller id first) and their border.
using LinkKey = std::tuple<int, int, Border>;

Border BorderOf(const Json& a, const Json& b) {
  std::pair<double, double> p{a.at(0).get<double>(), a.at(1).get<double>()};
  std::pair<double, double> q{b.at(0).get<double>(), b.at(1).get<double>()};
  return std::minmax(p, q);
}

LinkKey KeyOf(int first, int second, const Border& border) {
  return {std::min(first, second), std::max(first, second), border};
}

// What a network JSON holds: each subarea's vertexes by id, and each border once.
struct NetworkFacts {
  std::map<int, std::set<std::pair<double, double>>> vertexes;
  std::set<LinkKey> links;
};

NetworkFacts FactsOf(const std::string& networkJson) {
  NetworkFacts facts;
  const Json document = Json::parse(networkJson);
  for (const Json& s : document.at("subareas")) {
    const int id = s.at("id").get<int>();
    EXPECT_EQ(facts.vertexes.count(id), 0u) << "subarea " << id << " listed twice in the network JSON";
    for (const Json& v : s.at("vertexes")) facts.vertexes[id].insert({v.at(0).get<double>(), v.at(1).get<double>()});
    for (const Json& link : s.at("links"))
      facts.links.insert(
          KeyOf(id, link.at("id").get<int>(), BorderOf(link.at("border").at(0), link.at("border").at(1))));
  }
  return facts;
}

// The GeoJSON holds every subarea of `facts` once with its vertexes, every border once, and
// nothing else of those kinds.
void ExpectGeoJsonHolds(const std::string& geojson, const NetworkFacts& facts) {
  std::map<int, int> subareaSeen;
  std::map<LinkKey, int> linkSeen;
  const Json document = Json::parse(geojson);
  for (const Json& feature : document.at("features")) {
    const Json& properties = feature.at("properties");
    const Json& coordinates = feature.at("geometry").at("coordinates");
    if (properties.at("kind") == "subarea") {
      const int id = properties.at("id").get<int>();
      ++subareaSeen[id];
      std::set<std::pair<double, double>> ring;
      for (const Json& v : coordinates.at(0)) ring.insert({v.at(0).get<double>(), v.at(1).get<double>()});
      const auto expected = facts.vertexes.find(id);
      ASSERT_NE(expected, facts.vertexes.end()) << "subarea " << id << " is not in the network";
      EXPECT_EQ(ring, expected->second) << "subarea " << id;
    } else if (properties.at("kind") == "link") {
      ASSERT_EQ(coordinates.size(), 2u);
      ++linkSeen[KeyOf(properties.at("first").get<int>(), properties.at("second").get<int>(),
                       BorderOf(coordinates.at(0), coordinates.at(1)))];
    }
  }
  EXPECT_EQ(subareaSeen.size(), facts.vertexes.size());
  for (const auto& [id, count] : subareaSeen) EXPECT_EQ(count, 1) << "subarea " << id;
  EXPECT_EQ(linkSeen.size(), facts.links.size());
  for (const auto& [key, count] : linkSeen) {
    EXPECT_EQ(count, 1) << "link " << std::get<0>(key) << "-" << std::get<1>(key);
    EXPECT_EQ(facts.links.count(key), 1u)
        << "link " << std::get<0>(key) << "-" << std::get<1>(key) << " is not in the network";
  }
}

// The network's marks of class `cls` (those with data; the legend draws one of each kind too).
std::vector<const XmlElement*> NetworkMarks(const std::vector<XmlElement>& elements, const std::string& cls) {
  std::vector<const XmlElement*> found;
  for (const XmlElement& e : elements) {
    if (e.Attribute("class") != cls) continue;
    if (!e.Attribute("data-id").empty() || !e.Attribute("data-first").empty()) found.push_back(&e);
  }
  return found;
}

// The SVG draws every subarea of `facts` once and, per pair of linked subareas, one link line
// per border they share.
void ExpectSvgHolds(const std::vector<XmlElement>& svg, const NetworkFacts& facts) {
  std::map<int, int> subareas;
  for (const XmlElement* e : NetworkMarks(svg, "subarea")) ++subareas[std::stoi(e->Attribute("data-id"))];
  EXPECT_EQ(subareas.size(), facts.vertexes.size());
  for (const auto& [id, count] : subareas) {
    EXPECT_EQ(count, 1) << "subarea " << id;
    EXPECT_EQ(facts.vertexes.count(id), 1u) << "subarea " << id << " is not in the network";
  }
  std::map<std::pair<int, int>, int> drawn;
  for (const XmlElement* e : NetworkMarks(svg, "link"))
    ++drawn[std::minmax(std::stoi(e->Attribute("data-first")), std::stoi(e->Attribute("data-second")))];
  std::map<std::pair<int, int>, int> expected;
  for (const LinkKey& key : facts.links) ++expected[{std::get<0>(key), std::get<1>(key)}];
  EXPECT_EQ(drawn, expected);
}

// What a shell command prints on its standard output.
std::string OutputOf(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, read);
  ::pclose(pipe);
  return text;
}

// Every subarea's ring of a GeoJSON, by id.
std::map<int, Json> Rings(const std::string& geojson) {
  std::map<int, Json> rings;
  const Json document = Json::parse(geojson);
  for (const Json& feature : document.at("features"))
    if (feature.at("properties").at("kind") == "subarea")
      rings[feature.at("properties").at("id").get<int>()] = feature.at("geometry").at("coordinates").at(0);
  return rings;
}

class ViewCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory =
        fs::temp_directory_path() / (std::string("atlas_view_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }

  // Runs `atlas ARGUMENTS` in the test's directory; standard output and error go to files
  // outside it, so that the directory holds only what atlas leaves.
  // `shell` runs first in the same shell (limits, traps).
  Outcome Atlas(const std::string& arguments, const std::string& shell = "") {
    const fs::path out = directory.string() + ".out";
    const fs::path err = directory.string() + ".err";
    // Under LeakSanitizer the program's standard error holds only what atlas says.
    const std::string command = shell + "cd '" + directory.string() +
                                "' && LSAN_OPTIONS=\"${LSAN_OPTIONS:-}:print_suppressions=0\" '" ATLAS_PROGRAM "' " +
                                arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
    fs::remove(out);
    fs::remove(err);
    return outcome;
  }

  std::string Read(const std::string& name) const { return ReadFile(directory / name); }

  // The network JSON of `map` as `atlas network` writes it (its wall file removed again).
  std::string NetworkJson(const std::string& map, const std::string& options = "") {
    const Outcome network = Atlas("network '" + map + "' " + options + " --json network.json");
    EXPECT_EQ(network.status, 0) << network.err;
    fs::remove(directory / "atlas.txt");
    return Read("network.json");
  }

  // Two rooms at 0.05 m per pixel (6 x 4 m) joined by a door, as a ROS map YAML: white free.
  void WriteRoomsYaml() {
    cv::Mat map(80, 120, CV_8UC1, cv::Scalar(0));
    map(cv::Rect(10, 10, 40, 60)).setTo(255);
    map(cv::Rect(60, 10, 50, 60)).setTo(255);
    map(cv::Rect(50, 30, 10, 20)).setTo(255);
    ASSERT_TRUE(cv::imwrite((directory / "rooms.png").string(), map));
    WriteFile(directory / "rooms.yaml",
              "image: rooms.png\nresolution: 0.05\norigin: [0.0, 0.0, 0.0]\nnegate: 0\noccupied_thresh: 0.65\n"
              "free_thresh: 0.196\n");
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(directory)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path directory;
};

TEST_F(ViewCommandTest, WritesAllFourViewsOfTheDefaultMapHoldingItsNetwork) {
  const Outcome view =
      Atlas("view '" + kDefaultMap +
            "' --html view.html --svg view.svg --png view.png --geojson view.geojson --route 10,10:50,8");
  ASSERT_EQ(view.status, 0) << view.err;
  // The default map's narrow doors keep part of it out of the network at the default radius.
  EXPECT_EQ(view.err.rfind("atlas view: the network keeps only ", 0), 0u) << view.err;
  EXPECT_EQ(std::count(view.err.begin(), view.err.end(), '\n'), 1) << view.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"view.geojson", "view.html", "view.png", "view.svg"}));
  const NetworkFacts facts = FactsOf(NetworkJson(kDefaultMap));
  ASSERT_GT(facts.vertexes.size(), 100u);
  EXPECT_EQ(view.out.rfind("subareas: " + std::to_string(facts.vertexes.size()) +
                               "\nlinks: " + std::to_string(facts.links.size()) + "\nroute 10,10:50,8: ",
                           0),
            0u)
      << view.out;

  const std::vector<XmlElement> svg = ParseSvg(Read("view.svg"));
  ExpectSvgHolds(svg, facts);
  // A map's own view shows what the network did not keep.
  EXPECT_FALSE(NetworkMarks(svg, "narrow").empty());
  EXPECT_TRUE(std::any_of(svg.begin(), svg.end(), [](const XmlElement& e) { return e.Attribute("id") == "dropped"; }));
  ExpectGeoJsonHolds(Read("view.geojson"), facts);

  const cv::Mat png = cv::imread((directory / "view.png").string(), cv::IMREAD_UNCHANGED);
  ASSERT_FALSE(png.empty());
  EXPECT_GT(png.cols, 600 * 2);  // 60 m at 20 px per metre, besides the legend
  const std::string html = Read("view.html");
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("id=\"subarea-"), std::string::npos);
}

// The route drawn is the path a robot follows: from the start to the goal through subareas
// linked in turn, no shorter than the straight line.
TEST_F(ViewCommandTest, RouteIsThePathFromStartToGoalThroughLinkedSubareas) {
  const Outcome view = Atlas("view '" + kDefaultMap + "' --geojson view.geojson --svg view.svg --route 10,10:50,8");
  ASSERT_EQ(view.status, 0) << view.err;
  const Json document = Json::parse(Read("view.geojson"));
  std::vector<Json> routes;
  for (const Json& feature : document.at("features")) {
    const Json& properties = feature.at("properties");
    if (properties.at("kind") == "route") routes.push_back(feature);
  }
  ASSERT_EQ(routes.size(), 1u);
  const Json& points = routes[0].at("geometry").at("coordinates");
  const std::vector<int> ids = routes[0].at("properties").at("subareas").get<std::vector<int>>();
  ASSERT_GE(ids.size(), 2u);
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points.front(), Json::parse("[10, 10]"));
  EXPECT_EQ(points.back(), Json::parse("[50, 8]"));
  EXPECT_NE(view.out.find("route 10,10:50,8: " + std::to_string(ids.size()) + " subareas"), std::string::npos)
      << view.out;
  std::set<std::pair<int, int>> linked;
  for (const Json& feature : document.at("features")) {
    const Json& properties = feature.at("properties");
    if (properties.at("kind") == "link")
      linked.insert(std::minmax(properties.at("first").get<int>(), properties.at("second").get<int>()));
  }
  for (std::size_t k = 0; k + 1 < ids.size(); ++k)
    EXPECT_TRUE(linked.count(std::minmax(ids[k], ids[k + 1]))) << ids[k] << " and " << ids[k + 1] << " are not linked";
  double length = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i)
    length += std::hypot(points[i][0].get<double>() - points[i - 1][0].get<double>(),
                         points[i][1].get<double>() - points[i - 1][1].get<double>());
  EXPECT_GE(length, std::hypot(40.0, 2.0));
  const std::vector<XmlElement> svg = ParseSvg(Read("view.svg"));
  int starts = 0;
  int goals = 0;
  for (const XmlElement& e : svg) {
    starts += e.Attribute("class") == "route-start";
    goals += e.Attribute("class") == "route-goal";
  }
  // One of each on the map, one of each in the legend's key.
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(goals, 2);
}

TEST_F(ViewCommandTest, NetworkJsonOnItsMapDrawsTheKeptNetworkOnly) {
  const std::string json = NetworkJson(kDefaultMap);
  const Outcome map = Atlas("view '" + kDefaultMap + "' --geojson map.geojson --svg map.svg");
  ASSERT_EQ(map.status, 0) << map.err;
  const Outcome view =
      Atlas("view network.json --map '" + kDefaultMap + "' --geojson view.geojson --svg view.svg --route 10,10:50,8");
  ASSERT_EQ(view.status, 0) << view.err;
  EXPECT_EQ(view.err, "");
  const NetworkFacts facts = FactsOf(json);
  ExpectGeoJsonHolds(Read("view.geojson"), facts);
  EXPECT_EQ(NetworkFeatures(Read("view.geojson")), NetworkFeatures(Read("map.geojson")));
  const std::vector<XmlElement> svg = ParseSvg(Read("view.svg"));
  ExpectSvgHolds(svg, facts);
  // Nothing but the kept network is known: no seed, no dropped pieces, no narrow borders.
  for (const XmlElement& e : svg) {
    EXPECT_NE(e.Attribute("id"), "seed");
    EXPECT_NE(e.Attribute("id"), "dropped");
  }
  EXPECT_TRUE(NetworkMarks(svg, "narrow").empty());
  EXPECT_NE(view.out.find("route 10,10:50,8: "), std::string::npos) << view.out;
  // The map image inside is the one the map's own view holds.
  const cv::Mat backdrop = BackdropOf(svg);
  const cv::Mat own = BackdropOf(ParseSvg(Read("map.svg")));
  ASSERT_FALSE(backdrop.empty());
  ASSERT_EQ(backdrop.size(), own.size());
  EXPECT_EQ(cv::norm(backdrop, own, cv::NORM_INF), 0.0);
}

TEST_F(ViewCommandTest, MapYamlIsDrawnAtItsOwnResolution) {
  WriteRoomsYaml();
  const std::string json = NetworkJson("rooms.yaml");
  const Outcome view = Atlas("view rooms.yaml --scale 0.1 --geojson map.geojson --route 1,1:5,3");
  ASSERT_EQ(view.status, 0) << view.err;
  EXPECT_EQ(view.err, "atlas view: --scale 0.1 is ignored: the map YAML \"rooms.yaml\" gives 0.05 m per pixel\n");
  ExpectGeoJsonHolds(Read("map.geojson"), FactsOf(json));
  // 120 x 80 pixels at 0.05 m: 6 m wide, where --scale would have made it 12.
  const Outcome outside = Atlas("view rooms.yaml --scale 0.1 --geojson far.geojson --route 1,1:8,3");
  EXPECT_EQ(outside.status, 2);
  EXPECT_NE(outside.err.find("the goal 8,3 lies outside the map (x 0 to 6, y 0 to 4 m)"), std::string::npos)
      << outside.err;
  const Outcome onYaml = Atlas("view network.json --map rooms.yaml --geojson json.geojson");
  ASSERT_EQ(onYaml.status, 0) << onYaml.err;
  EXPECT_EQ(NetworkFeatures(Read("json.geojson")), NetworkFeatures(Read("map.geojson")));
}

// GDAL reads a GeoJSON without "crs" as WGS84 degrees: metres must say they are metres, and
// a placement on the earth must land where it was put.
TEST_F(ViewCommandTest, MapToolsPlaceTheGeoJsonWhereItBelongs) {
  if (std::system("command -v ogrinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
  WriteRoomsYaml();
  WriteFile(directory / "turned.yaml", "image: rooms.png\nresolution: 0.05\norigin: [100.0, 50.0, 0.5]\n");
  for (const char* options :
       {"rooms.yaml --geojson local.geojson", "rooms.yaml --geojson geo.geojson --geo-origin 1.3,103.8",
        "rooms.yaml --geojson north.geojson --geo-origin 1.3,103.8,0",
        "rooms.yaml --geojson polygons.geojson --geojson-layer subareas",
        "turned.yaml --world-frame --geojson world.geojson --route 100.398,51.357:102.95,55.03"}) {
    const Outcome view = Atlas(std::string("view ") + options + " --radius 0.2");
    ASSERT_EQ(view.status, 0) << options << "\n" << view.err;
  }
  auto info = [&](const std::string& file) {
    return OutputOf("ogrinfo -al -so '" + (directory / file).string() + "'");
  };
  const std::string local = info("local.geojson");
  EXPECT_NE(local.find("ENGCRS[\"atlas map frame\""), std::string::npos) << local;
  EXPECT_EQ(local.find("WGS 84"), std::string::npos) << local;
  EXPECT_NE(info("geo.geojson").find("WGS 84"), std::string::npos);
  EXPECT_NE(info("polygons.geojson").find("Geometry: Polygon\n"), std::string::npos);
  EXPECT_NE(local.find("Geometry: Unknown (any)\n"), std::string::npos) << "all kinds in one file by default";
  const Json kept = Json::parse(Read("local.geojson")).at("kept");
  EXPECT_NEAR(kept.at("share").get<double>(), kept.at("area").get<double>() / kept.at("freeRegionArea").get<double>(),
              1e-12);
  EXPECT_GT(kept.at("share").get<double>(), 0.5);

  // On a sphere of the earth's mean radius a degree is 111.2 km: a few metres from the origin
  // that differs from the ellipsoid's by well under a millionth of a degree.
  const double metresPerDegree = 6371000.0 * 3.14159265358979323846 / 180.0;
  const double cosLatitude = std::cos(1.3 * 3.14159265358979323846 / 180.0);
  const std::map<int, Json> metres = Rings(Read("local.geojson"));
  const std::map<int, Json> east = Rings(Read("geo.geojson"));
  const std::map<int, Json> north = Rings(Read("north.geojson"));
  const std::map<int, Json> world = Rings(Read("world.geojson"));
  ASSERT_GT(metres.size(), 1u);
  ASSERT_EQ(east.size(), metres.size());
  ASSERT_EQ(world.size(), metres.size());
  for (const auto& [id, ring] : metres) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const double x = ring[i][0].get<double>();
      const double y = ring[i][1].get<double>();
      // x east, y north.
      EXPECT_NEAR(east.at(id)[i][0].get<double>(), 103.8 + x / (metresPerDegree * cosLatitude), 1e-6);
      EXPECT_NEAR(east.at(id)[i][1].get<double>(), 1.3 + y / metresPerDegree, 1e-6);
      // Heading 0: x north, y west.
      EXPECT_NEAR(north.at(id)[i][0].get<double>(), 103.8 - y / (metresPerDegree * cosLatitude), 1e-6);
      EXPECT_NEAR(north.at(id)[i][1].get<double>(), 1.3 + x / metresPerDegree, 1e-6);
      EXPECT_NEAR(world.at(id)[i][0].get<double>(), 100.0 + std::cos(0.5) * x - std::sin(0.5) * y, 1e-9);
      EXPECT_NEAR(world.at(id)[i][1].get<double>(), 50.0 + std::sin(0.5) * x + std::cos(0.5) * y, 1e-9);
    }
  }
  // The route's points were given in the world frame, and are written there.
  bool route = false;
  const Json worldDocument = Json::parse(Read("world.geojson"));
  for (const Json& feature : worldDocument.at("features")) {
    if (feature.at("properties").at("kind") != "route") continue;
    route = true;
    EXPECT_NEAR(feature.at("geometry").at("coordinates").front()[0].get<double>(), 100.398, 1e-9);
    EXPECT_NEAR(feature.at("geometry").at("coordinates").back()[1].get<double>(), 55.03, 1e-9);
  }
  EXPECT_TRUE(route);

  const Outcome bad = Atlas("view rooms.yaml --geojson bad.geojson --geo-origin 95,10");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("latitude -89.9 to 89.9"), std::string::npos) << bad.err;
}

TEST_F(ViewCommandTest, ViewOnStandardOutputSendsTheCountsToStandardError) {
  const Outcome view = Atlas("view '" + kDefaultMap + "' --geojson - --svg view.svg");
  ASSERT_EQ(view.status, 0) << view.err;
  EXPECT_EQ(view.err.rfind("subareas: ", 0), 0u) << view.err;
  ExpectGeoJsonHolds(view.out, FactsOf(NetworkJson(kDefaultMap)));
  EXPECT_EQ(Files(), (std::set<std::string>{"network.json", "view.svg"}));
}

TEST_F(ViewCommandTest, FailuresGiveOneLineExitTwoAndLeaveNoFile) {
  WriteFile(directory / "notes.txt", "not a map\n");
  WriteFile(directory / "broken.json", "{\"subareas\": [{\"id\": 1, \"population\": 0, \"vertexes\": [[0, 0]]}]}");
  fs::create_directories(directory / "folder");
  ASSERT_FALSE(NetworkJson(kDefaultMap).empty());
  const std::string map = "'" + kDefaultMap + "'";
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"view missing.png --svg out.svg", "cannot read map image \"missing.png\": no such file"},
      {"view notes.txt --svg out.svg --png out.png", "cannot read map image \"notes.txt\": not a readable image"},
      {"view network.json --svg out.svg", "\"network.json\" is read as a network JSON only with --map FILE"},
      {"view broken.json --map " + map + " --svg out.svg",
       "cannot read network JSON \"broken.json\": subareas[0].vertexes: fewer than three vertexes"},
      {"view missing.json --map " + map + " --svg out.svg", "cannot read network JSON \"missing.json\""},
      {"view network.json --map missing.png --svg out.svg", "cannot read map image \"missing.png\""},
      {"view network.json --map " + map + " --scale 0.05 --svg out.svg",
       "the network JSON \"network.json\" does not lie on the map \"" + kDefaultMap + "\": subarea "},
      {"view " + map + " --svg out.svg --route 100,10:50,8",
       "--route 100,10:50,8: the start 100,10 lies outside the map"},
      {"view " + map + " --svg out.svg --route 10,10:50,-1",
       "--route 10,10:50,-1: the goal 50,-1 lies outside the map"},
      {"view network.json --map " + map + " --geojson out.geojson --route 10,10:61,8",
       "the goal 61,8 lies outside the map (x 0 to 60, y 0 to 40 m)"},
      {"view " + map + " --svg out.svg --route 0.1,0.1:50,8", "the start 0.1,0.1 lies in no subarea of the network"},
      {"view " + map + " --svg out.svg --png missing/out.png", "cannot write \"missing/out.png\": No such file"},
      {"view " + map + " --svg out.svg --html folder", "cannot write \"folder\": Is a directory"},
      {"view " + map + " --svg out.svg --geojson out.svg", "--svg and --geojson name the same file \"out.svg\""},
      {"view " + map + " --svg out.svg --png out.png --png-scale 100000", "--png: cannot draw the PNG"},
      {"view " + map + " --svg out.svg --max-pixels 1000", "\"" + kDefaultMap + "\""},
      {"view " + map, "give at least one of --svg, --png, --html, --geojson"},
      {"view --svg out.svg", "give a SOURCE"},
      {"view " + map + " --name-server 127.0.0.1:1 --svg out.svg", "give SOURCE or --name-server"},
  };
  const std::set<std::string> before = Files();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = Atlas(c.arguments);
    // An output that cannot be written has a status of its own, as in every command.
    EXPECT_EQ(outcome.status, c.message.rfind("cannot write", 0) == 0 ? 3 : 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("atlas view: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(ViewCommandTest, WriteFailingPartWayLeavesNoPartialFile) {
  // A file size limit between the sizes of the default map's SVG and its larger HTML page: the
  // SVG is written, the page is not.
  const Outcome probe = Atlas("view '" + kDefaultMap + "' --svg probe.svg --html probe.html");
  ASSERT_EQ(probe.status, 0) << probe.err;
  const std::string svg = Read("probe.svg");
  const std::size_t html = Read("probe.html").size();
  ASSERT_GT(html, svg.size() + 1024);
  fs::remove(directory / "probe.svg");
  fs::remove(directory / "probe.html");
  const std::size_t blocks = (svg.size() + html) / 2 / 512;  // ulimit -f counts 512-byte blocks

  const Outcome outcome = Atlas("view '" + kDefaultMap + "' --svg out.svg --html out.html",
                                "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; ");
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.err, "atlas view: cannot write \"out.html\": File too large\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(Files(), std::set<std::string>{"out.svg"});
  EXPECT_EQ(Read("out.svg"), svg);
}

TEST_F(ViewCommandTest, FailedRunLeavesTheEarlierFileAsItWas) {
  WriteFile(directory / "out.svg", "earlier picture");
  const Outcome outcome = Atlas("view '" + kDefaultMap + "' --svg out.svg --route 100,10:50,8");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(Read("out.svg"), "earlier picture");
}

}  // namespace
}  // namespace atlas
