// `atlas building` run as a user runs it, on the example building of the repository (three
// floors on the default map) and on buildings written by the test beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/tools/atlas_run.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

// Runs the built program in a folder of the test's own and judges it by exit status, by its two
// output streams and by the files it leaves. Atlas starts the program; Json does the same with an
// option that sends the answer to out.json, then returns the parsed document, so a second call in
// one test overwrites the file but not a document already returned. Expected values are constants
// of the example building or come from plain network, rooms and route runs on the same map, which
// tie a building's floors to the single-map commands. Status 0 means an answer, 1 a route that
// does not exist and 2 input that cannot be used.
const std::string kExample = ATLAS_SOURCE_DIR "/data/building/example.yaml";

using Outcome = AtlasOutcome;

// GoogleTest makes a new fixture object for each test, so the folder and its files are not shared:
// a file such as floor.json has to be written again by the test that needs it.
class BuildingCommand : public ::testing::Test {
 protected:
  void SetUp() override { directory = FreshTestFolder("atlas_building_"); }
  void TearDown() override { fs::remove_all(directory); }

  // Relative names in the arguments refer to the test's folder, which is why a test can name
  // floor.json here and read it back as directory / "floor.json".
  Outcome Atlas(const std::string& arguments) { return RunAtlasIn(directory, ATLAS_PROGRAM, arguments); }

  // The status check is an EXPECT because a GoogleTest ASSERT returns without a value and does not
  // compile in a function that returns one. After a failed run the function goes on, and the parse
  // throws when out.json holds no valid JSON, which also fails the test. The arguments must not
  // carry a --json of their own.
  nlohmann::json Json(const std::string& arguments) {
    const Outcome outcome = Atlas(arguments + " --json out.json");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return nlohmann::json::parse(ReadWholeFile(directory / "out.json"));
  }

  // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
  // the file closed before the next run of the program reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(directory / name) << text; }

  fs::path directory;
};

TEST_F(BuildingCommand, JoinsTheExampleFloorsAsEachFloorsOwnNetwork) {
  // The reference network. Its scale and radius have to agree with those the example's floors are
  // built with, or the comparison of whole networks below fails.
  ASSERT_EQ(Atlas("network " ATLAS_SOURCE_DIR "/data/atlas.png --scale 0.1 --radius 0.5 --json floor.json").status, 0);
  const nlohmann::json floor = nlohmann::json::parse(ReadWholeFile(directory / "floor.json"));
  const nlohmann::json building = Json("building " + kExample);
  EXPECT_EQ(building["building"], "Example Hall");
  ASSERT_EQ(building["floors"].size(), 3u);
  // The three floors use the same map, so one reference serves them all. In a floor, "subareas" is
  // a number; in the network it is the list itself, hence the size() on the right.
  for (const nlohmann::json& f : building["floors"]) {
    EXPECT_TRUE(f["available"].get<bool>());
    EXPECT_EQ(f["network"], floor);
    EXPECT_EQ(f["subareas"], floor["subareas"].size());
  }
  EXPECT_EQ(building["floors"][2]["elevation"], 8);
  ASSERT_EQ(building["connectors"].size(), 3u);
  for (const nlohmann::json& c : building["connectors"])
    for (const nlohmann::json& end : c["ends"]) EXPECT_TRUE(end["subarea"].is_string()) << end;
  // Two stairs both ways, the lift between every two of its three floors.
  ASSERT_EQ(building["crossings"].size(), 10u);
  // Crossings have a direction: two stairs give 2 x 2 = 4, and the lift's three pairs of floors
  // give 3 x 2 = 6. The checks by index rely on the output order, with the stairs' four first (0
  // to 3), so that 5 is the second crossing of the lift.
  EXPECT_EQ(building["crossings"][0]["connector"], "west");
  EXPECT_EQ(building["crossings"][0]["seconds"], 25);
  EXPECT_EQ(building["crossings"][5]["seconds"], 20 + 8);  // the lift from g to f2: its wait and 8 m at 1 m/s
  EXPECT_TRUE(building["missing"].empty());
  // The summary is printed too, when the JSON goes to a file.
  const Outcome summary = Atlas("building " + kExample);
  EXPECT_NE(
      summary.out.find("floor f1 (First floor, level 1): " + std::to_string(floor["subareas"].size()) + " subareas"),
      std::string::npos)
      << summary.out;
}

TEST_F(BuildingCommand, RoutesAcrossFloorsByTheCheapestConnectors) {
  // Up two floors: the lift (28 s) beats both stairs (50 s and the walk between them).
  const nlohmann::json up = Json("building " + kExample + " --route g:10,10 f2:50.2,10");
  // One connector splits a route into two legs. The middle floor f1 has no leg of its own, because
  // the lift passes it without the walker getting out.
  ASSERT_EQ(up["legs"].size(), 2u);
  EXPECT_EQ(up["legs"][0]["floor"], "g");
  EXPECT_EQ(up["legs"][1]["floor"], "f2");
  ASSERT_EQ(up["connectors"].size(), 1u);
  EXPECT_EQ(up["connectors"][0]["id"], "main");
  EXPECT_EQ(up["connectors"][0]["seconds"], 28);
  // The total is the walk on g, the 28 s of the lift and the walk on f2, with no other charge. The
  // comparison allows a few units in the last place, since the program may add the terms in
  // another order.
  EXPECT_DOUBLE_EQ(up["cost"].get<double>(),
                   up["legs"][0]["cost"].get<double>() + 28 + up["legs"][1]["cost"].get<double>());
  EXPECT_EQ(up["legs"][0]["path"][0], (nlohmann::json{10, 10}));
  EXPECT_EQ(up["legs"][1]["path"].back(), (nlohmann::json{50.2, 10}));
  // A leg through three subareas crosses two borders; with its two ends that makes 3 + 1 = 4
  // points.
  for (const nlohmann::json& leg : up["legs"])
    EXPECT_EQ(leg["path"].size(), leg["subareas"].size() + 1) << leg;  // the start, a border each, the goal
  // Down one floor from the foot of the west stairs: the stairs alone, no walking.
  const nlohmann::json down = Json("building " + kExample + " --route f1:10,10 g:10,10");
  ASSERT_EQ(down["connectors"].size(), 1u);
  EXPECT_EQ(down["connectors"][0]["id"], "west");
  // The JSON library compares integers and floating-point numbers by value, so 25 also matches
  // 25.0. Equality is exact on purpose: the smallest walk added on either floor would show.
  EXPECT_EQ(down["cost"], 25);
  // The text answer names each floor's subareas and the connector.
  const Outcome text = Atlas("building " + kExample + " --route f1:10,10 g:10,10");
  EXPECT_EQ(text.status, 0) << text.err;
  // The line end belongs to the searched text. Without it "Cost: 25" would also be found in a cost
  // such as 25.4.
  EXPECT_NE(text.out.find("stairs west: f1 to g (25 s)\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Cost: 25\n"), std::string::npos) << text.out;
}

// With --shortest each floor's leg is the shortest path `atlas route --shortest` finds on that
// floor's map between the leg's ends; the connectors cost as without it.
TEST_F(BuildingCommand, ShortestWalksEachFloorByTheShortestPathOfItsMap) {
  // The first pair of points is the one the plain search answers with the lift in two legs. With
  // --shortest three legs are expected, so the two searches may choose different connectors. The
  // second case stays on one floor and has a single leg.
  const struct {
    std::string route;
    std::size_t legs;
  } cases[] = {{"g:10,10 f2:50.2,10", 3}, {"g:10,10 g:5,30", 1}, {"f1:5,30 g:10,10", 2}};
  for (const auto& c : cases) {
    const nlohmann::json route = Json("building " + kExample + " --route " + c.route + " --shortest");
    EXPECT_EQ(route["search"], "shortest");
    ASSERT_EQ(route["legs"].size(), c.legs) << c.route;
    // Adds up the connectors and then the legs, to be held against the reported total at the end
    // of the case.
    double seconds = 0.0;
    for (const nlohmann::json& step : route["connectors"]) seconds += step["seconds"].get<double>();
    for (const nlohmann::json& leg : route["legs"]) {
      seconds += leg["cost"].get<double>();
      const nlohmann::json& path = leg["path"];
      ASSERT_GE(path.size(), 2u) << leg;
      // A leg may begin and end at the same point, as when the start is the foot of the stairs
      // taken. There is no walk to compare then. The size check above makes sure that front and
      // back are two entries of the path.
      if (path.front() == path.back()) continue;
      // The leg's ends go to the single-map command exactly as dump writes them. The library
      // prints a double with enough digits to read the same double back, so both searches start
      // from identical points and the paths can be compared for equality.
      const Outcome alone = Atlas("route " ATLAS_SOURCE_DIR "/data/atlas.png --scale 0.1 --radius 0.5 --from=" +
                                  path.front()[0].dump() + "," + path.front()[1].dump() + " --to=" +
                                  path.back()[0].dump() + "," + path.back()[1].dump() + " --shortest --json -");
      ASSERT_EQ(alone.status, 0) << alone.err;
      const nlohmann::json floor = nlohmann::json::parse(alone.out);
      EXPECT_EQ(path, floor["path"]) << c.route;
      EXPECT_EQ(leg["length"], floor["length"]) << c.route;
      // The same quantity has two names: a building's leg calls it "cost", the single-map answer
      // calls it "time".
      EXPECT_EQ(leg["cost"], floor["time"]) << c.route;
      // A building puts the floor in front of the subarea's number: subarea 12 of floor f1 is
      // "f1/12". The sizes are asserted first because the loop indexes both lists.
      ASSERT_EQ(leg["subareas"].size(), floor["subareas"].size());
      for (std::size_t i = 0; i < floor["subareas"].size(); ++i)
        EXPECT_EQ(leg["subareas"][i], leg["floor"].get<std::string>() + "/" + floor["subareas"][i].dump());
    }
    EXPECT_NEAR(route["cost"].get<double>(), seconds, 1e-9) << c.route;
  }
  // Without it the answer is the route search's, with neither addition.
  const nlohmann::json plain = Json("building " + kExample + " --route g:10,10 f2:50.2,10");
  EXPECT_FALSE(plain.contains("search"));
  for (const nlohmann::json& leg : plain["legs"]) EXPECT_FALSE(leg.contains("length")) << leg;
  EXPECT_EQ(Atlas("building " + kExample + " --shortest").status, 2) << "--shortest needs --route";
}

TEST_F(BuildingCommand, ReadsFloorsFromSavedNetworks) {
  ASSERT_EQ(Atlas("network " ATLAS_SOURCE_DIR "/data/atlas.png --scale 0.1 --radius 0.5 --json floor.json").status, 0);
  // The two floors stand at levels 0 and 3 with none between them. The ramp's time counts per
  // level and not per listed floor, so the crossing takes 10 x (3 - 0) = 30 s.
  Write("saved.yaml",
        "building: Saved\nfloors:\n  - {id: a, level: 0, network: floor.json}\n"
        "  - {id: b, level: 3, network: floor.json}\n"
        "connectors: [{id: r, kind: ramp, time: 10, ends: [{floor: a, at: [10, 10]}, {floor: b, at: [54.5, 20]}]}]\n");
  const nlohmann::json building = Json("building saved.yaml");
  EXPECT_EQ(building["floors"][1]["network"], nlohmann::json::parse(ReadWholeFile(directory / "floor.json")));
  EXPECT_EQ(building["crossings"][0]["seconds"], 30);  // three floors crossed
}

// A floor built from its map carries the rooms `atlas rooms` finds on it; a saved network has none.
TEST_F(BuildingCommand, GivesTheRoomsOfEachFloorBuiltFromItsMap) {
  ASSERT_EQ(Atlas("network " ATLAS_SOURCE_DIR "/data/atlas.png --scale 0.1 --radius 0.5 --json floor.json").status, 0);
  ASSERT_EQ(Atlas("rooms " ATLAS_SOURCE_DIR "/data/atlas.png --scale 0.1 --radius 0.5 --json rooms.json").status, 0);
  const nlohmann::json rooms = nlohmann::json::parse(ReadWholeFile(directory / "rooms.json"));
  // With more than one room on the map, the equalities below compare real content and not two
  // empty lists.
  ASSERT_GT(rooms["rooms"].size(), 1u);
  // Floor m states its scale but no radius, while the reference runs use 0.5. The comparison
  // therefore also pins the default radius of a building's floor.
  Write("mixed.yaml", "building: Mixed\nfloors:\n  - {id: m, level: 0, map: " ATLAS_SOURCE_DIR
                      "/data/atlas.png, scale: 0.1}\n  - {id: s, level: 1, network: floor.json}\n");
  const nlohmann::json building = Json("building mixed.yaml");
  const nlohmann::json& built = building["floors"][0];
  EXPECT_EQ(built["room_plan"], rooms);
  EXPECT_EQ(built["rooms"], rooms["rooms"].size());
  EXPECT_EQ(built["doors"], rooms["doors"].size());
  const nlohmann::json& saved = building["floors"][1];
  // The keys are looked up with contains because reading a missing key with [] from a constant
  // JSON object is undefined behaviour in this library.
  EXPECT_FALSE(saved.contains("rooms") || saved.contains("doors") || saved.contains("room_plan")) << saved.dump();
  EXPECT_EQ(saved["network"], nlohmann::json::parse(ReadWholeFile(directory / "floor.json")));

  const Outcome summary = Atlas("building mixed.yaml");
  const std::string counts =
      std::to_string(rooms["rooms"].size()) + " rooms, " + std::to_string(rooms["doors"].size()) + " doors\n";
  // The 251 subareas and 538 links belong to the default map at this scale and radius, so a change
  // to the map or to how networks are built changes them here. The line end right after "links" in
  // the check for floor s shows that no room counts follow there.
  EXPECT_NE(summary.out.find("floor m (m, level 0): 251 subareas, 538 links, " + counts), std::string::npos)
      << summary.out;
  EXPECT_NE(summary.out.find("floor s (s, level 1): 251 subareas, 538 links\n"), std::string::npos) << summary.out;
}

TEST_F(BuildingCommand, PlacesWorldPositionsByTheMapYamlsOrigin) {
  // A 10 m square room, white free as map_server reads it, whose corner lies at (-3, 2) in the world.
  std::string pgm = "P5 200 200 255\n";
  // Rows of one byte per pixel follow the PGM header. The black frame is 5 pixels or 0.25 m wide,
  // and 200 pixels at 0.05 m make 10 m. The zero bytes are kept, since a std::string is written by
  // its size and not up to the first zero.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) pgm += (x < 5 || y < 5 || x >= 195 || y >= 195) ? '\0' : '\xff';
  Write("room.pgm", pgm);
  Write("room.yaml", "image: room.pgm\nresolution: 0.05\norigin: [-3, 2, 0]\n");
  Write("world.yaml",
        "building: W\nfloors: [{id: g, level: 0, map: room.yaml}, {id: h, level: 1, map: room.yaml}]\n"
        "connectors: [{id: s, kind: stairs, time: 5, ends: [{floor: g, world: [2, 7]}, {floor: h, at: [5, 5]}]}]\n");
  const nlohmann::json building = Json("building world.yaml");
  // The world point (2, 7) less the origin (-3, 2) is (5, 5) on the map, the very point that the
  // other end gives directly.
  EXPECT_EQ(building["connectors"][0]["ends"][0]["at"], (nlohmann::json{5, 5}));
  // Both floors come from the same map, so the same point falls in the same subarea number.
  // Replacing the leading h of the second name by g must give the first name.
  EXPECT_EQ(building["connectors"][0]["ends"][0]["subarea"],
            building["connectors"][0]["ends"][1]["subarea"].get<std::string>().replace(0, 1, "g"));
}

// Each unusable input gives one line naming it, exit status 2, and no file.
TEST_F(BuildingCommand, RefusesUnusableInputInOneLine) {
  Write("bad_field.yaml", "building: B\nfloors: [{id: g, level: ground, map: x.png}]\n");
  Write("outside.yaml",
        "building: B\nfloors: [{id: g, level: 0, map: " ATLAS_SOURCE_DIR
        "/data/atlas.png}, {id: h, level: 1, map: " ATLAS_SOURCE_DIR
        "/data/atlas.png}]\n"
        "connectors: [{id: s, kind: stairs, time: 5, ends: [{floor: g, at: [10, 10]}, {floor: h, at: [0.5, 0.5]}]}]\n");
  Write("no_map.yaml", "building: B\nfloors: [{id: g, level: 0, map: nothere.png}]\n");
  Write("bad_network.yaml", "building: B\nfloors: [{id: g, level: 0, network: broken.json}]\n");
  // Well-formed JSON, but "subareas" is a number where a network has a list, so it is the content
  // that is refused and not the syntax.
  Write("broken.json", "{\"subareas\": 3}");
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"building nothere.yaml", "atlas building: cannot read building file \"nothere.yaml\": no such file"},
      {"building bad_field.yaml",
       "atlas building: building file \"bad_field.yaml\": field \"floors[0].level\": must be a whole number, not "
       "\"ground\""},
      {"building outside.yaml",
       "atlas building: building file \"outside.yaml\": connector \"s\": its end on floor \"h\" at (0.5, 0.5) lies in "
       "no kept subarea"},
      {"building no_map.yaml", "atlas building: floor \"g\": cannot read map image \"nothere.png\": no such file"},
      {"building bad_network.yaml", "atlas building: floor \"g\": cannot read network JSON \"broken.json\": "},
      {"building " + kExample + " --route g10,10 f1:1,1", "atlas building: --route: \"g10,10\" is not FLOOR:X,Y"},
      {"building " + kExample + " --route g:1,1 f9:1,1",
       "atlas building: --route: \"f9:1,1\" names no floor of \"" + kExample + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = Atlas(c.arguments + " --json out.json");
    EXPECT_EQ(outcome.status, 2);
    // Searching backwards from position 0 can match at the start alone, so this is a test for a
    // prefix. The rest of the line is left open, as for the broken network, whose expected text
    // stops before the reason.
    EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
    // The first line end must be the last character, which means exactly one line. For an empty
    // text both sides would wrap to the same value; the prefix check above catches that case.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    EXPECT_FALSE(fs::exists(directory / "out.json"));
  }
}

TEST_F(BuildingCommand, NoRouteSaysWhyWithStatusOne) {
  const Outcome outcome = Atlas("building " + kExample + " --route g:10,10 f2:0.5,0.5");
  EXPECT_EQ(outcome.status, 1);
  // An unreachable goal is an answer and not an error: it goes to standard output with status 1.
  // The text is compared whole, so nothing else may be printed there.
  EXPECT_EQ(outcome.out, "No route from g:10,10 to f2:0.5,0.5: the goal lies in no subarea of its floor.\n");
}

TEST_F(BuildingCommand, ThePageHoldsEveryFloorItsConnectorsAndTheRoute) {
  const Outcome outcome = Atlas("building " + kExample + " --route g:10,10 f2:50.2,10 --view page.html");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string page = ReadWholeFile(directory / "page.html");
  for (const char* floor : {"g", "f1", "f2"})
    EXPECT_NE(page.find("<section class=\"floor\" data-floor=\"" + std::string(floor) + "\">"), std::string::npos);
  // Counts the connector marks on the page. A connector has one on each floor it serves: two for
  // west, two for east and three for the lift, seven together.
  std::size_t rings = 0;
  for (std::size_t at = page.find("class=\"connector\""); at != std::string::npos;
       at = page.find("class=\"connector\"", at + 1))
    ++rings;
  EXPECT_EQ(rings, 2u + 3u + 2u);  // g: west, main; f1: west, east, main; f2: east, main
  EXPECT_NE(page.find("<li data-floor=\"g\">lift main from g to f2, 28 s</li>"), std::string::npos);
  for (const char* link : {"src=\"http", "href=\"http", "url(http"})  // nothing loaded from anywhere
    EXPECT_EQ(page.find(link), std::string::npos) << link;
}

}  // namespace
}  // namespace atlas
