// The rooms and doors in the pictures: fills in one colour family per room, the rooms' outlines,
// numbers and doors in the SVG, their features in the GeoJSON, the room list in the page, and
// the scene check naming a broken room or door.
#include "view/scene_rooms.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/view/scene_rooms_fixture.h"
#include "view/geojson_document.h"
#include "view/html_page.h"
#include "view/scene_colouring.h"
#include "view/svg_picture.h"

namespace atlas {
namespace {

// Hue of "#rrggbb", degrees.
double Hue(const std::string& colour) {
  // Each channel is two hex digits after the '#', scaled to 0..1.
  const double r = std::stoi(colour.substr(1, 2), nullptr, 16) / 255.0;
  const double g = std::stoi(colour.substr(3, 2), nullptr, 16) / 255.0;
  const double b = std::stoi(colour.substr(5, 2), nullptr, 16) / 255.0;
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  // Greys have no hue; returning here also keeps the divisions by `span` below from dividing by
  // zero.
  if (high == low) return 0.0;
  const double span = high - low;
  // The largest channel picks the sector: red around 0, green around 2, blue around 4, in units of
  // 60 degrees. Between red and magenta the result is negative and is wrapped: "#ff0080" gives (0
  // - 0.502) / 1 = -0.502, so -30.1 degrees, returned as 329.9.
  double h = high == r ? (g - b) / span : high == g ? 2.0 + (b - r) / span : 4.0 + (r - g) / span;
  h *= 60.0;
  return h < 0.0 ? h + 360.0 : h;
}

TEST(SceneRoomsTest, SubareasOfOneRoomShareItsHueAndNeighboursStillDiffer) {
  const Scene scene = RoomsScene();
  const std::vector<int> colours = NeighbourColouring(scene.subareas, scene.narrowEdges);
  const std::vector<std::string> fills = detail::SubareaFills(scene, colours);
  // Fatal, because the checks below index all five fills.
  ASSERT_EQ(fills.size(), 5U);
  // Scene order: 1, 2, 3, 4, 5; rooms 1, 2, 2, 1, 2.
  EXPECT_EQ(detail::RoomsOfSubareas(scene), (std::vector<int>{1, 2, 2, 1, 2}));
  // Two degrees of slack, since rounding channels to 8 bits shifts the hue slightly between shades
  // of one colour.
  EXPECT_NEAR(Hue(fills[0]), Hue(fills[3]), 2.0);
  EXPECT_NEAR(Hue(fills[1]), Hue(fills[2]), 2.0);
  EXPECT_NEAR(Hue(fills[1]), Hue(fills[4]), 2.0);
  EXPECT_GT(std::abs(Hue(fills[0]) - Hue(fills[1])), 30.0);
  EXPECT_NE(fills[1], fills[2]) << "neighbours 2 and 3 in one room";
  EXPECT_NE(fills[0], fills[3]) << "neighbours 1 and 4 in one room";
  // Without rooms the palette colours as before.
  const Scene plain = SquaresScene();
  // The colouring computed for the rooms scene fits here too: both fixtures have the same subareas
  // and narrow edges, and only these enter it.
  const std::vector<std::string> palette = detail::SubareaFills(plain, colours);
  for (std::size_t i = 0; i < palette.size(); ++i) EXPECT_EQ(palette[i], PaletteColour(colours[i]));
}

TEST(SceneRoomsTest, TheSvgHoldsTheRoomsOutlinesNumbersAndDoorsWithTheirWidths) {
  const std::string svg = SvgPicture(RoomsScene());
  // Matched as one string, so the order of the attributes and the number format count as well: 8.0
  // square metres must be written as "8".
  EXPECT_NE(svg.find("id=\"room-1\" data-room=\"1\" data-kind=\"room\" data-area=\"8\" data-doors=\"1\""),
            std::string::npos);
  EXPECT_NE(svg.find("id=\"room-2\" data-room=\"2\" data-kind=\"corridor\""), std::string::npos);
  EXPECT_NE(svg.find("class=\"door\" id=\"door-1\" data-door=\"1\" data-rooms=\"1 2\" data-width=\"0.9\""),
            std::string::npos);
  EXPECT_NE(svg.find(">0.9 m</text>"), std::string::npos);
  EXPECT_NE(svg.find("id=\"subarea-4\""), std::string::npos);
  const std::size_t number = svg.find("<text class=\"room-number\" data-room=\"2\"");
  // Fatal, because `number` is the starting point of the next search; with npos that search finds
  // nothing and substr would throw.
  ASSERT_NE(number, std::string::npos) << "room 2's number";
  // The nine characters from the tag's closing '>' are the whole text and the end tag, so a label
  // such as "12" would not pass for "2".
  EXPECT_EQ(svg.substr(svg.find('>', number), 9), ">2</text>");
  const std::string plain = SvgPicture(SquaresScene());
  EXPECT_EQ(plain.find("id=\"rooms\""), std::string::npos) << "no room marks without rooms";
}

TEST(SceneRoomsTest, TheGeoJsonCarriesRoomsAsPolygonsAndDoorsAsPoints) {
  const nlohmann::json document = nlohmann::json::parse(GeoJsonDocument(RoomsScene()));
  int rooms = 0;
  int doors = 0;
  for (const nlohmann::json& feature : document["features"]) {
    const std::string kind = feature["properties"]["kind"];
    if (kind == "room" || kind == "corridor") {
      ++rooms;
      EXPECT_EQ(feature["geometry"]["type"], "Polygon");
      const nlohmann::json& ring = feature["geometry"]["coordinates"][0];
      // A GeoJSON polygon ring is closed by repeating its first point, whereas the scene's
      // outlines leave that point out.
      EXPECT_EQ(ring.front(), ring.back());
      if (feature["properties"]["room"] == 2) {
        EXPECT_EQ(kind, "corridor");
        EXPECT_EQ(feature["properties"]["subareas"], nlohmann::json::array({2, 3, 5}));
        // Six corners of the L-shaped outline plus the repeated first one.
        EXPECT_EQ(ring.size(), 7U);
      }
    }
    if (kind == "door") {
      ++doors;
      EXPECT_EQ(feature["geometry"]["type"], "Point");
      EXPECT_EQ(feature["geometry"]["coordinates"], nlohmann::json::array({3.0, 2.0}));
      EXPECT_EQ(feature["properties"]["rooms"], nlohmann::json::array({1, 2}));
      EXPECT_DOUBLE_EQ(feature["properties"]["width"].get<double>(), 0.9);
    }
  }
  // The checks in the loop run only for features that are found, so without these totals a
  // document with no rooms or doors would pass.
  EXPECT_EQ(rooms, 2);
  EXPECT_EQ(doors, 1);
}

TEST(SceneRoomsTest, ThePageListsTheRooms) {
  const std::string html = HtmlPage(RoomsScene());
  EXPECT_NE(html.find("<ol id=\"room-list\">"), std::string::npos);
  // The area is three squares of 2 m by 2 m, and the width in brackets is that of door 1, which
  // the room refers to by number.
  EXPECT_NE(html.find("<li data-room=\"2\" value=\"2\">corridor, 12 m\u00b2, 1 door (0.9 m)</li>"),
            std::string::npos)
      << html.substr(html.find("room-list"), 400);
  // The closing quote and bracket tie the match to the end of a tag, so a bare mention of
  // room-list elsewhere in the page does not count.
  EXPECT_EQ(HtmlPage(SquaresScene()).find("room-list\">"), std::string::npos);
}

TEST(SceneRoomsTest, ABrokenRoomOrDoorIsNamed) {
  struct Case {
    const char* what;
    void (*Break)(Scene&);
    const char* reason;
  };
  // Each case damages one value of a valid scene. Renumbering room 2 also leaves door 1 naming a
  // room that is gone, yet the duplicate is the problem expected to be reported. The door case
  // uses infinity and the point case NaN, so both kinds of non-finite number are covered.
  const Case cases[] = {
      {"number twice", [](Scene& s) { s.rooms[1].number = 1; }, "room 1 appears twice"},
      {"short ring", [](Scene& s) { s.rooms[0].outline[0].resize(2); }, "room 1 has a ring of fewer than three points"},
      {"no outline", [](Scene& s) { s.rooms[0].outline.clear(); }, "room 1 has no outline"},
      {"nan point", [](Scene& s) { s.rooms[1].outline[0][2].x = NAN; }, "room 2 has a point that is not finite"},
      {"nan door", [](Scene& s) { s.doors[0].width = INFINITY; }, "door 1 is not finite"},
  };
  // The undamaged fixture must pass first, so that each reason below can be put down to its own
  // damage.
  EXPECT_EQ(SceneProblem(RoomsScene()), "");
  for (const Case& c : cases) {
    // Built anew for each case, so that damage does not carry over into the next.
    Scene scene = RoomsScene();
    c.Break(scene);
    EXPECT_EQ(SceneProblem(scene), c.reason) << c.what;
  }
}

}  // namespace
}  // namespace atlas
