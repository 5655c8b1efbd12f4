// `atlas building` on three shared building maps as floors, joined by two stairs and a lift at
// the middle of their largest subareas; skipped when ../shared/maps is absent.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace atlas {
namespace {

namespace fs = std::filesystem;

// Builds a three-floor building out of real maps whose geometry the test does not know in advance,
// so the positions of connectors and routes are derived from the maps. LargestCentres runs `atlas
// network` on a floor, keeps the JSON and returns the middles of its three largest subareas; the
// test puts the stairs, the lift and the route's ends there. The kept networks are compared with
// the floors of the building, and the route's cost is added up again from its legs and connectors.
// LargestCentres has to run for each floor first, because it also writes the map YAML that
// building.yaml names.
const fs::path kMaps = ATLAS_SHARED_MAPS;
// The position in this list is also the floor's level, which Level and the lift's expected time
// depend on.
const char* const kFloors[] = {"bookstore", "depot", "kth_corridor"};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Turns a floor's name from the route's JSON back into its level; a name that is not in the list
// gives -1.
int Level(const std::string& floor) {
  for (int f = 0; f < 3; ++f)
    if (floor == kFloors[f]) return f;
  return -1;
}

class BuildingSharedMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* floor : kFloors) {
      // A skip in SetUp returns at once and the test's body does not run, but TearDown still does.
      // The folder's path is then empty, and TearDown checks for that before it removes anything.
      if (!fs::exists(kMaps / (std::string(floor) + ".orig.yaml")) ||
          !fs::exists(kMaps / (std::string(floor) + ".orig.pgm")))
        GTEST_SKIP() << "the shared maps are not in " << kMaps << "; test skipped";
    }
    // The process number keeps test programs that run at the same time apart. Numbers are reused
    // in time, so a folder left by an earlier process is removed first.
    directory = fs::temp_directory_path() / ("atlas_building_shared_" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
  }
  void TearDown() override {
    if (!directory.empty()) fs::remove_all(directory);
  }

  // Both output streams go to out.txt, which the next run overwrites, so it has to be read before
  // then. A program ended by a signal has no exit status and gives -1.
  int Atlas(const std::string& arguments) {
    const std::string command = "cd '" + directory.string() + "' && '" ATLAS_PROGRAM "' " + arguments + " >'" +
                                (directory / "out.txt").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // The floor's source map YAML here, naming its image in the shared folder by its full path.
  std::string FloorYaml(const std::string& floor) {
    std::string text = ReadFile(kMaps / (floor + ".orig.yaml"));
    const std::size_t image = text.find("image:");
    // Replaces the text from "image:" to the end of that line and leaves the other fields as they
    // are. The copy lies in another folder, where a relative image name would no longer lead to
    // the shared image. A YAML without "image:" makes replace throw.
    text.replace(image, text.find('\n', image) - image, "image: '" + (kMaps / (floor + ".orig.pgm")).string() + "'");
    std::ofstream(directory / (floor + ".yaml")) << text;
    return (directory / (floor + ".yaml")).string();
  }

  // The vertex means of the floor's three largest subareas (inside them: they are convex).
  std::vector<std::string> LargestCentres(const std::string& floor) {
    const std::string map = FloorYaml(floor);
    EXPECT_EQ(Atlas("network '" + map + "' --radius 0.3 --json " + floor + ".json"), 0)
        << ReadFile(directory / "out.txt");
    const nlohmann::json network = nlohmann::json::parse(ReadFile(directory / (floor + ".json")));
    std::vector<std::pair<double, std::string>> byArea;
    for (const nlohmann::json& subarea : network["subareas"]) {
      // The area comes from the cross products of neighbouring vertexes, where the index wraps so
      // that the last vertex pairs with the first. A unit square gives 2, twice its area. The
      // factor does not matter for sorting, and the sign, which depends on the direction of the
      // vertexes, is removed below.
      double x = 0, y = 0, twiceArea = 0;
      const nlohmann::json& v = subarea["vertexes"];
      for (std::size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& next = v[(i + 1) % v.size()];
        x += v[i][0].get<double>();
        y += v[i][1].get<double>();
        twiceArea += v[i][0].get<double>() * next[1].get<double>() - next[0].get<double>() * v[i][1].get<double>();
      }
      std::ostringstream centre;
      // Seventeen significant digits are enough to read the same double back.
      centre.precision(17);
      centre << "[" << x / v.size() << ", " << y / v.size() << "]";
      // The area is stored negated, so the ascending sort puts the largest subarea first; equal
      // areas are ordered by the text of their centres. A floor with fewer than three subareas
      // makes at() throw.
      byArea.push_back({-std::abs(twiceArea), centre.str()});
    }
    std::sort(byArea.begin(), byArea.end());
    return {byArea.at(0).second, byArea.at(1).second, byArea.at(2).second};
  }

  fs::path directory;
};

TEST_F(BuildingSharedMaps, ThreeFloorsJoinedByTwoStairsAndALift) {
  std::vector<std::vector<std::string>> centres;
  for (const char* floor : kFloors) centres.push_back(LargestCentres(floor));
  // The radius must equal the 0.3 that LargestCentres passes, or the floors' networks would not
  // match the saved ones.
  std::string text = "building: Shared\nradius: 0.3\nfloors:\n";
  for (int f = 0; f < 3; ++f)
    text +=
        "  - {id: " + std::string(kFloors[f]) + ", level: " + std::to_string(f) + ", map: " + kFloors[f] + ".yaml}\n";
  // Each floor's centres are shared out so that no two connectors end at the same place: floor 1
  // uses 0 for s1, 1 for s2 and 2 for the lift.
  auto end = [&](int f, int which) {
    return "{floor: " + std::string(kFloors[f]) + ", at: " + centres[f][which] + "}";
  };
  text += "connectors:\n";
  text += "  - {id: s1, kind: stairs, time: 30, ends: [" + end(0, 0) + ", " + end(1, 0) + "]}\n";
  text += "  - {id: s2, kind: stairs, time: 30, ends: [" + end(1, 1) + ", " + end(2, 0) + "]}\n";
  text += "  - {id: lift, kind: lift, time: 10, wait: 40, ends: [" + end(0, 2) + ", " + end(1, 2) + ", " + end(2, 2) +
          "]}\n";
  std::ofstream(directory / "building.yaml") << text;

  ASSERT_EQ(Atlas("building building.yaml --json building.json"), 0) << ReadFile(directory / "out.txt");
  const nlohmann::json building = nlohmann::json::parse(ReadFile(directory / "building.json"));
  for (int f = 0; f < 3; ++f)
    EXPECT_EQ(building["floors"][f]["network"],
              nlohmann::json::parse(ReadFile(directory / (std::string(kFloors[f]) + ".json"))));
  EXPECT_EQ(building["crossings"].size(), 2u + 2u + 6u);

  // From the second largest subarea of the first floor to the second largest of the last.
  const std::string from = centres[0][1].substr(1, centres[0][1].size() - 2);
  const std::string to = centres[2][1].substr(1, centres[2][1].size() - 2);
  auto point = [](const std::string& floor, std::string xy) {
    xy.erase(std::remove(xy.begin(), xy.end(), ' '), xy.end());
    return floor + ":" + xy;
  };
  ASSERT_EQ(Atlas("building building.yaml --route " + point(kFloors[0], from) + " " + point(kFloors[2], to) +
                  " --json route.json"),
            0)
      << ReadFile(directory / "out.txt");
  const nlohmann::json route = nlohmann::json::parse(ReadFile(directory / "route.json"));
  const nlohmann::json& legs = route["legs"];
  const nlohmann::json& connectors = route["connectors"];
  ASSERT_EQ(legs.size(), connectors.size() + 1);
  EXPECT_EQ(legs.front()["floor"], kFloors[0]);
  EXPECT_EQ(legs.back()["floor"], kFloors[2]);
  double cost = 0.0;
  for (std::size_t i = 0; i < legs.size(); ++i) {
    cost += legs[i]["cost"].get<double>();
    // There is one leg more than connectors, so the last leg's cost is added and the loop ends
    // before it reads a connector that does not exist.
    if (i == connectors.size()) break;
    EXPECT_EQ(connectors[i]["from"], legs[i]["floor"]);
    EXPECT_EQ(connectors[i]["to"], legs[i + 1]["floor"]);
    // The stairs cost their 30 s; the lift its wait and 10 s a floor (the level is the index).
    const int crossed = std::abs(Level(connectors[i]["to"]) - Level(connectors[i]["from"]));
    // The lift over two floors takes 40 + 10 x 2 = 60 s and over one floor 50 s. Stairs take their
    // 30 s.
    EXPECT_EQ(connectors[i]["seconds"], connectors[i]["id"] == "lift" ? 40 + 10 * crossed : 30);
    cost += connectors[i]["seconds"].get<double>();
  }
  // The tolerance grows with the cost, since the rounding errors of the sum do too.
  EXPECT_NEAR(route["cost"].get<double>(), cost, 1e-9 * cost);
  // Two stairs (60 s) or the lift (60 s) and the walks: whichever is taken costs at least that.
  EXPECT_GE(route["cost"].get<double>(), 60);

  ASSERT_EQ(Atlas("building building.yaml --route " + point(kFloors[0], from) + " " + point(kFloors[2], to) +
                  " --view building.html"),
            0);
  const std::string page = ReadFile(directory / "building.html");
  for (const char* floor : kFloors)
    EXPECT_NE(page.find("data-floor=\"" + std::string(floor) + "\">\n<svg"), std::string::npos) << floor;
}

}  // namespace
}  // namespace atlas
