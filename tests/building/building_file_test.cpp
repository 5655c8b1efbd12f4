/*
 * Parses building descriptions held in strings and checks the plan that comes out, or the error
 * that comes instead. The file name handed to ParseBuildingFile matters in both outcomes: relative
 * paths of the plan are resolved against its folder, and each expected error begins with it. Plans
 * that parse are also passed to CrossingSeconds, which works out the time of a connector from the
 * parsed fields.
 */
#include "building/building_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/building/building_fixtures.h"

namespace atlas {
namespace {

// The two floors differ on purpose: g gives a name, a component and a relative map, while f1
// leaves name and component out and gives an absolute map, so given values and fallbacks are
// checked side by side.
TEST(BuildingFile, ReadsFloorsAndConnectors) {
  const BuildingPlan plan = ParseBuildingFile(R"(
building: Example Hall
radius: 0.3
floors:
  - {id: g, name: Ground, level: 0, elevation: 0, map: maps/ground.yaml, component: hall-g}
  - {id: f1, level: 1, elevation: 4.5, map: /srv/first.png, scale: 0.05, network: first.json}
connectors:
  - id: lift
    kind: lift
    speed: 1.5
    wait: 20
    one_way: true
    ends: [{floor: g, at: [12.5, 3]}, {floor: f1, world: [-4, 2.25]}]
)",
                                              "campus/hall.yaml");
  EXPECT_EQ(plan.name, "Example Hall");
  EXPECT_EQ(plan.file, "campus/hall.yaml");
  EXPECT_EQ(plan.radius, 0.3);
  ASSERT_EQ(plan.floors.size(), 2u);
  EXPECT_EQ(plan.floors[0].name, "Ground");
  // A relative path is joined to the folder of the building file: campus/hall.yaml and
  // maps/ground.yaml give campus/maps/ground.yaml. The absolute path of f1 below stays as it is,
  // and `network` follows the same rule as `map`.
  EXPECT_EQ(plan.floors[0].map, "campus/maps/ground.yaml");
  EXPECT_EQ(plan.floors[0].component, "hall-g");
  // A scale left out is told by this flag, not by a special value of `scale`.
  EXPECT_FALSE(plan.floors[0].hasScale);
  EXPECT_EQ(plan.floors[1].name, "f1");  // the id stands in for a missing name
  EXPECT_EQ(plan.floors[1].component, "f1");
  EXPECT_EQ(plan.floors[1].map, "/srv/first.png");
  EXPECT_EQ(plan.floors[1].scale, 0.05);
  EXPECT_EQ(plan.floors[1].network, "campus/first.json");
  EXPECT_EQ(plan.floors[1].elevation, 4.5);
  ASSERT_EQ(plan.connectors.size(), 1u);
  const ConnectorPlan& lift = plan.connectors[0];
  EXPECT_EQ(lift.kind, ConnectorKind::Lift);
  // The connector gave `speed` in place of `time`, so its seconds depend on the elevations of the
  // floors it joins.
  EXPECT_TRUE(lift.bySpeed);
  EXPECT_EQ(lift.speed, 1.5);
  EXPECT_EQ(lift.wait, 20);
  EXPECT_TRUE(lift.oneWay);
  ASSERT_EQ(lift.ends.size(), 2u);
  // An end holds the position of its floor in plan.floors, not the floor's id: f1 is the second
  // floor, so 1.
  EXPECT_EQ(lift.ends[1].floor, 1);
  // A world position is stored as written and only marked as such; JoinFloors turns it into map
  // coordinates once the floor's origin is known.
  EXPECT_TRUE(lift.ends[1].world);
  EXPECT_EQ(lift.ends[1].position.x, -4);
  EXPECT_EQ(lift.ends[1].position.y, 2.25);
  // The wait plus the rise over the speed: 20 + (4.5 - 0) / 1.5 = 23 seconds.
  EXPECT_EQ(CrossingSeconds(plan, 0, 0, 1), 20 + 4.5 / 1.5);
}

// Each broken file gives one line naming the file, the field and the value.
TEST(BuildingFile, RefusesEachBadFieldByName) {
  // Two valid floors, so that a case built on them fails only for its connector. They give neither
  // an elevation nor a map, which the cases on `speed` and `world` rely on.
  const std::string floors = "floors: [{id: g, level: 0, network: g.json}, {id: f1, level: 1, network: f.json}]\n";
  // Left open after the first end: each case adds its own second end and then closes the list of
  // ends, the connector and the list of connectors.
  const std::string stairs = "connectors: [{id: s, kind: stairs, time: 5, ends: [{floor: g, at: [1, 1]}, ";
  const struct {
    std::string text;
    // Looked for anywhere in the error, so most cases leave out the part naming the file, which is
    // checked separately for all of them.
    std::string message;
  } cases[] = {
      {"building: [", "building file \"b.yaml\": not valid YAML at line 1"},
      {"- a\n- b\n", "building file \"b.yaml\": not a map of fields"},
      {"floors: []\n", "field \"building\": is missing"},
      {"building: H\nfloors: []\n", "field \"floors\": must list at least one floor, not a list"},
      {"building: H\nwings: 2\n" + floors, "field \"wings\": is not a field of a building"},
      {"building: H\nradius: -1\n" + floors, "field \"radius\": must be a finite number of at least 0, not \"-1\""},
      {"building: H\nfloors: [{id: g, level: one, network: g.json}]\n",
       "field \"floors[0].level\": must be a whole number, not \"one\""},
      {"building: H\nfloors: [{id: g, level: 0}]\n", "field \"floors[0].map\": is missing"},
      {"building: H\nfloors: [{id: 'g:1', level: 0, map: g.png}]\n",
       "field \"floors[0].id\": must hold no colon, slash or space, not \"g:1\""},
      {"building: H\nfloors: [{id: g, level: 0, map: g.png, scale: 0}]\n",
       "field \"floors[0].scale\": must be a finite number above 0, not \"0\""},
      {"building: H\nfloors: [{id: g, level: 0, map: g.png}, {id: g, level: 1, map: h.png}]\n",
       "field \"floors[1].id\": is the id of an earlier floor: \"g\""},
      {"building: H\nfloors: [{id: g, level: 0, map: g.png, lvel: 2}]\n",
       "field \"floors[0].lvel\": is not a field of floors[0]"},
      {"building: H\n" + floors + stairs + "{floor: f2, at: [1, 1]}]}]\n",
       "field \"connectors[0].ends[1].floor\": names no floor of the building: \"f2\""},
      {"building: H\n" + floors + stairs + "{floor: g, at: [2, 2]}]}]\n",
       "field \"connectors[0].ends[1].floor\": names floor \"g\" a second time"},
      {"building: H\n" + floors + stairs + "{floor: f1, at: [1, nan]}]}]\n",
       "field \"connectors[0].ends[1].at[1]\": must be a finite number"},
      {"building: H\n" + floors + stairs + "{floor: f1, at: [1]}]}]\n",
       "field \"connectors[0].ends[1].at\": must be a point [x, y] of two numbers, not a list"},
      {"building: H\n" + floors + stairs + "{floor: f1, world: [1, 1]}]}]\n",
       "field \"connectors[0].ends[1].world\": needs the map YAML of floor \"f1\", which names none"},
      {"building: H\n" + floors + "connectors: [{id: s, kind: slide, time: 5, ends: []}]\n",
       "field \"connectors[0].kind\": must be stairs, lift, ramp or door, not \"slide\""},
      {"building: H\n" + floors + "connectors: [{id: s, kind: lift, time: 5, ends: [{floor: g, at: [1, 1]}]}]\n",
       "field \"connectors[0].ends\": must list at least two ends, not a list"},
      {"building: H\n" + floors +
           "connectors: [{id: s, kind: lift, ends: [{floor: g, at: [1, 1]}, {floor: f1, at: [1, 1]}]}]\n",
       "field \"connectors[0].time\": is missing"},
      {"building: H\n" + floors +
           "connectors: [{id: s, kind: lift, speed: 2, ends: [{floor: g, at: [1, 1]}, {floor: f1, at: [1, 1]}]}]\n",
       "field \"connectors[0].speed\": needs the elevation of floor \"g\", which gives none"},
      {"building: H\n" + floors + stairs + "{floor: f1, at: [1, 1]}], one_way: maybe}]\n",
       "field \"connectors[0].one_way\": must be true or false, not \"maybe\""},
      {"building: H\n" + floors + stairs +
           "{floor: f1, at: [1, 1]}]}, {id: s, kind: door, time: 1, ends: [{floor: g, at: [1, 1]}, {floor: f1, at: [1, "
           "1]}]}]\n",
       "field \"connectors[1].id\": is the id of an earlier connector: \"s\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)ParseBuildingFile(c.text, "b.yaml");
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const BuildingFileError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_EQ(what.rfind("building file \"b.yaml\": ", 0), 0u) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

// Found by building_file_fuzz: a value holding a line break or other control characters made
// the error two lines.
TEST(BuildingFile, ShowsControlCharactersOfAValueEscaped) {
  // The doubled backslashes leave the escapes to YAML, which turns them into a real carriage
  // return, line feed and control character inside the value. The file name holds a real line
  // break already, as C++ itself resolves that one.
  try {
    (void)ParseBuildingFile("building: H\nfloors: [{id: g, level: \"1\\r\\n2\\u0001\", map: m.png}]\n", "b\nc.yaml");
    FAIL() << "accepted";
  } catch (const BuildingFileError& e) {
    // The whole text is compared, as both the file name and the value must be escaped: line breaks
    // as \n and \r, the other control character in hexadecimal as \x01.
    EXPECT_STREQ(
        e.what(),
        "building file \"b\\nc.yaml\": field \"floors[0].level\": must be a whole number, not \"1\\r\\n2\\x01\"");
  }
}

// The `time` of the lift counts once per floor passed and its wait once per ride. Going down costs
// the same as going up, so from level 2 to level 1 is one floor.
TEST(BuildingFile, CountsTheFloorsACrossingPasses) {
  const BuildingPlan plan = ParseBuildingFile(kThreeFloors, "b.yaml");
  EXPECT_EQ(CrossingSeconds(plan, 0, 0, 1), 20);       // stairs, one floor
  EXPECT_EQ(CrossingSeconds(plan, 1, 0, 2), 15 + 20);  // lift, wait and two floors
  EXPECT_EQ(CrossingSeconds(plan, 1, 2, 1), 15 + 10);
}

}  // namespace
}  // namespace atlas
