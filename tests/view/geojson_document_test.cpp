// The GeoJSON's layout: a FeatureCollection in the map frame, rings closed and counter-clockwise.
#include "view/geojson_document.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tests/view/pipeline_scene.h"
#include "tests/view/scene_fixtures.h"
#include "view/scene_graph.h"

namespace atlas {
namespace {

using nlohmann::json;

std::vector<Vec2> Ring(const json& coordinates) {
  std::vector<Vec2> ring;
  for (const json& p : coordinates) ring.emplace_back(p.at(0).get<double>(), p.at(1).get<double>());
  return ring;
}

// Every polygon is one closed counter-clockwise ring with the subarea's vertices.
void ExpectValidPolygons(const Scene& scene, const json& document) {
  // Also the index into the scene's subareas: the n-th subarea polygon is held against the n-th
  // subarea, so the order of the features is checked too.
  int polygons = 0;
  for (const json& feature : document.at("features")) {
    EXPECT_EQ(feature.at("type"), "Feature");
    if (feature.at("geometry").at("type") != "Polygon" || feature.at("properties").at("kind") != "subarea") continue;
    const json& rings = feature.at("geometry").at("coordinates");
    ASSERT_EQ(rings.size(), 1u);
    const std::vector<Vec2> ring = Ring(rings[0]);
    const SceneSubarea& subarea = scene.subareas[polygons++];
    EXPECT_EQ(feature.at("properties").at("id"), subarea.id);
    // The closing position repeats the first, so a square of 4 vertices needs 5 positions. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(ring.size(), subarea.outline.size() + 1) << subarea.id;
    EXPECT_EQ(ring.front(), ring.back()) << subarea.id;
    // A positive signed area means counter-clockwise; a ring collapsed to a line has area 0 and
    // fails as well.
    EXPECT_GT(SignedArea(ring), 0.0) << "subarea " << subarea.id << " runs clockwise";
  }
  // Catches subareas that got no polygon, which the loop alone would not notice.
  EXPECT_EQ(polygons, static_cast<int>(scene.subareas.size()));
}

TEST(GeoJsonDocument, HoldsSubareasLinksAndRoutesInTheMapFrame) {
  const Scene scene = SquaresScene();
  const json document = json::parse(GeoJsonDocument(scene));
  EXPECT_EQ(document.at("type"), "FeatureCollection");
  EXPECT_NE(document.at("frame").get<std::string>().find("metres"), std::string::npos);
  // The ampersand and angle brackets must come back unchanged after parsing.
  EXPECT_EQ(document.at("map"), "squares & <rooms>");
  const json& features = document.at("features");
  // Subareas take indices 0 to 4, links 5 to 9 and the route 10. The fixed indices below rest on
  // this, so a wrong count ends the test here.
  ASSERT_EQ(features.size(), 5u + 5u + 1u);
  ExpectValidPolygons(scene, document);

  const json& second = features[1].at("properties");
  EXPECT_EQ(second.at("kind"), "subarea");
  EXPECT_EQ(second.at("population"), 2);
  EXPECT_DOUBLE_EQ(second.at("area").get<double>(), 4.0);
  // JSON arrays compare in order, so [3, 1] would fail.
  EXPECT_EQ(second.at("neighbours"), json({1, 3}));

  const std::vector<DrawnLink> links = UniqueLinks(scene.subareas);
  for (std::size_t i = 0; i < links.size(); ++i) {
    const json& link = features[5 + i];
    EXPECT_EQ(link.at("geometry").at("type"), "LineString");
    EXPECT_EQ(link.at("properties").at("kind"), "link");
    EXPECT_EQ(link.at("properties").at("first"), links[i].first);
    EXPECT_EQ(link.at("properties").at("second"), links[i].second);
    EXPECT_DOUBLE_EQ(link.at("properties").at("width").get<double>(), links[i].width);
    // A link is drawn along the shared border, from its start to its end, not between the
    // subareas' centres.
    EXPECT_EQ(Ring(link.at("geometry").at("coordinates")),
              std::vector<Vec2>({links[i].border.start, links[i].border.End()}));
  }
  const json& route = features[10];
  EXPECT_EQ(route.at("properties").at("kind"), "route");
  EXPECT_EQ(route.at("properties").at("route"), 0);
  EXPECT_EQ(route.at("properties").at("subareas"), json({1, 2, 3}));
  EXPECT_EQ(Ring(route.at("geometry").at("coordinates")), scene.routes[0].points);
}

TEST(GeoJsonDocument, EveryRingOfTheDefaultMapsNetworkIsClosedAndCounterClockwise) {
  const Scene scene = PipelineScene(ATLAS_SOURCE_DIR "/data/atlas.png", 0.1, 0.3);
  const json document = json::parse(GeoJsonDocument(scene));
  ExpectValidPolygons(scene, document);
  // Rooms and doors count one feature each, but the ring check above looks only at polygons of
  // kind "subarea".
  EXPECT_EQ(document.at("features").size(),
            scene.subareas.size() + UniqueLinks(scene.subareas).size() + scene.rooms.size() + scene.doors.size());
}

TEST(GeoJsonDocument, LeavesOutRoutesOfFewerThanTwoPointsAndIsDeterministic) {
  Scene scene = SquaresScene();
  // This route goes from 1 to 3 without the 2 that the scene's own route has between them. The
  // count below stays at 5 + 5 + 1 = 11, so it adds no feature.
  scene.routes.push_back(RouteThroughBorders(scene.subareas, {1, 3}, Vec2(1, 1), Vec2(6, 2)));
  const std::string text = GeoJsonDocument(scene);
  EXPECT_EQ(json::parse(text).at("features").size(), 11u);
  // Compares the raw text rather than parsed values, so key order and number formatting must
  // repeat too.
  EXPECT_EQ(text, GeoJsonDocument(scene));
  // JSON has no way to write NaN, so a single such coordinate must make the whole call throw. This
  // comes last because it spoils the scene for the other checks.
  scene.seed.x = NAN;
  EXPECT_THROW(GeoJsonDocument(scene), std::invalid_argument);
}

}  // namespace
}  // namespace atlas
