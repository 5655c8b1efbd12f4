/*
 * Checks a scene, turns its subareas, links, rooms, doors and routes into GeoJSON features, and
 * joins them into one text. A builder for each kind collects the properties, sends the points
 * through Position and hands both to Feature. Position is the one place where the placement is
 * applied, so all coordinates share one frame. Areas and widths come from the scene and not from
 * the placed positions, so they do not turn into degrees. The outer level of the collection is put
 * together by hand, which gives each feature its own line.
 */
#include "view/geojson_document.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "view/scene_graph.h"
#include "view/scene_legend.h"

namespace atlas {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFrame = "map: metres, x right, y up from the map image's bottom-left corner";
constexpr const char* kWorldFrame = "world: metres of the map YAML's world frame, x and y as its origin gives them";

// Keeps the order x, y. With a geographic placement Placed returns longitude in x and latitude in
// y, which is already GeoJSON's order, so nothing is swapped here.
Json Position(const GeoPlacement& placement, const Vec2& p) {
  const Vec2 placed = Placed(placement, p);
  return Json::array({placed.x, placed.y});
}

// The outline as a closed counter-clockwise ring, its first position repeated at the end. A
// placement turns but never mirrors, so the orientation survives it.
Json OuterRing(const GeoPlacement& placement, std::vector<Vec2> outline) {
  // An outline that arrives closed loses its repeated last point, or the ring would end with that
  // position twice. The size test keeps a one-point outline, whose front and back are the same
  // element, from becoming empty: front() below needs at least one point.
  if (outline.size() > 1 && outline.front() == outline.back()) outline.pop_back();
  // A negative area means clockwise with y up. The square (0,0), (0,1), (1,1), (1,0) has area -1
  // and becomes (1,0), (1,1), (0,1), (0,0), then (1,0) again to close it.
  if (SignedArea(outline) < 0.0) std::reverse(outline.begin(), outline.end());
  Json ring = Json::array();
  for (const Vec2& p : outline) ring.push_back(Position(placement, p));
  ring.push_back(Position(placement, outline.front()));
  return ring;
}

std::string FrameText(const GeoPlacement& placement) {
  if (!placement.geographic) return placement.worldFrame ? kWorldFrame : kFrame;
  const GeoOrigin& o = *placement.geographic;
  // Json(...).dump() writes the numbers as the coordinates are written, in the shortest form that
  // reads back the same: 48.137 stays 48.137, and a heading of 90 becomes 90.0.
  return std::string("WGS84 longitude, latitude (RFC 7946): the ") + (placement.worldFrame ? "world" : "map") +
         " frame's origin at latitude " + Json(o.latitude).dump() + ", longitude " + Json(o.longitude).dump() +
         ", its x axis at bearing " + Json(o.heading).dump() + " degrees";
}

// A local engineering frame in metres, as OGC WKT, which GDAL reads from the old "crs" member.
std::string LocalCrs(const GeoPlacement& placement) {
  // Follows the same worldFrame flag as FrameText, so the "crs" and "frame" members agree.
  const std::string name = placement.worldFrame ? "atlas world frame" : "atlas map frame";
  return "LOCAL_CS[\"" + name + "\",LOCAL_DATUM[\"" + name +
         "\",32767],UNIT[\"metre\",1],AXIS[\"x\",EAST],AXIS[\"y\",NORTH]]";
}

// Json is the ordered variant, which keeps members in the order they are set. The order of
// assignments here and in the builders is therefore the order in the file.
Json Feature(Json geometry, Json properties) {
  Json feature;
  feature["type"] = "Feature";
  feature["geometry"] = std::move(geometry);
  feature["properties"] = std::move(properties);
  return feature;
}

Json SubareaFeature(const GeoPlacement& placement, const SceneSubarea& subarea) {
  std::vector<int> neighbours;
  for (const SceneLink& link : subarea.links) {
    // A neighbour reached over several links is listed once, at its first place: links to 7, 3, 7
    // give [7, 3].
    if (std::find(neighbours.begin(), neighbours.end(), link.neighbour) == neighbours.end()) {
      neighbours.push_back(link.neighbour);
    }
  }
  Json properties;
  properties["kind"] = "subarea";
  properties["id"] = subarea.id;
  properties["population"] = subarea.population;
  // Measured on the scene's outline in metres; the placed ring may be in degrees.
  properties["area"] = OutlineArea(subarea.outline);
  properties["neighbours"] = neighbours;
  // A braced list of pairs that start with a string becomes a JSON object. Polygon coordinates are
  // a list of rings, so even a single ring is wrapped in an array.
  return Feature({{"type", "Polygon"}, {"coordinates", Json::array({OuterRing(placement, subarea.outline)})}},
                 properties);
}

Json LinkFeature(const GeoPlacement& placement, const DrawnLink& link) {
  Json properties;
  properties["kind"] = "link";
  properties["first"] = link.first;
  properties["second"] = link.second;
  properties["width"] = link.width;
  const Json line = Json::array({Position(placement, link.border.start), Position(placement, link.border.End())});
  return Feature({{"type", "LineString"}, {"coordinates", line}}, properties);
}

Json RouteFeature(const GeoPlacement& placement, const SceneRoute& route, int index) {
  Json properties;
  properties["kind"] = "route";
  properties["route"] = index;
  properties["subareas"] = route.subareaIds;
  Json line = Json::array();
  for (const Vec2& p : route.points) line.push_back(Position(placement, p));
  return Feature({{"type", "LineString"}, {"coordinates", line}}, properties);
}

// The outer ring counter-clockwise, the holes clockwise, as GeoJSON wants them.
Json RoomFeature(const GeoPlacement& placement, const SceneRoom& room) {
  Json rings = Json::array();
  for (std::size_t r = 0; r < room.outline.size(); ++r) {
    Json ring = OuterRing(placement, room.outline[r]);
    // The first ring is the outer one, the later ones are holes. OuterRing has made the hole
    // counter-clockwise whichever way it came, so reversing it gives clockwise, and a closed ring
    // stays closed when read backwards.
    if (r > 0) {
      Json reversed = Json::array();
      for (auto p = ring.rbegin(); p != ring.rend(); ++p) reversed.push_back(*p);
      ring = std::move(reversed);
    }
    rings.push_back(std::move(ring));
  }
  Json properties;
  properties["kind"] = room.corridor ? "corridor" : "room";
  properties["room"] = room.number;
  properties["area"] = room.area;
  properties["subareas"] = room.subareaIds;
  properties["doors"] = room.doors;
  return Feature({{"type", "Polygon"}, {"coordinates", rings}}, properties);
}

Json DoorFeature(const GeoPlacement& placement, const SceneDoor& door) {
  Json properties;
  properties["kind"] = "door";
  properties["door"] = door.number;
  properties["rooms"] = Json::array({door.roomA, door.roomB});
  properties["width"] = door.width;
  return Feature({{"type", "Point"}, {"coordinates", Position(placement, door.position)}}, properties);
}

}  // namespace

std::string GeoJsonDocument(const Scene& scene, const GeoPlacement& placement, GeoJsonLayer layer) {
  const std::string problem = SceneProblem(scene);
  if (!problem.empty()) throw std::invalid_argument("cannot write the GeoJSON: " + problem);
  // kAll lets every kind through; another layer only its own.
  auto wanted = [layer](GeoJsonLayer own) { return layer == GeoJsonLayer::kAll || layer == own; };
  std::vector<Json> features;
  if (wanted(GeoJsonLayer::kSubareas))
    for (const SceneSubarea& subarea : scene.subareas) features.push_back(SubareaFeature(placement, subarea));
  if (wanted(GeoJsonLayer::kLinks))
    for (const DrawnLink& link : UniqueLinks(scene.subareas)) features.push_back(LinkFeature(placement, link));
  if (wanted(GeoJsonLayer::kRooms))
    for (const SceneRoom& room : scene.rooms) features.push_back(RoomFeature(placement, room));
  if (wanted(GeoJsonLayer::kDoors))
    for (const SceneDoor& door : scene.doors) features.push_back(DoorFeature(placement, door));
  // The index is the route's place in the scene, not a count of those written: if route 1 has
  // fewer than two points, the features carry 0 and 2.
  for (std::size_t r = 0; r < scene.routes.size() && wanted(GeoJsonLayer::kRoutes); ++r) {
    if (scene.routes[r].points.size() >= 2)
      features.push_back(RouteFeature(placement, scene.routes[r], static_cast<int>(r)));
  }
  // Both optional members, this and "kept", begin with their own comma, so an empty string leaves
  // the text around them valid.
  std::string crs;
  if (!placement.geographic) {
    Json member;
    member["type"] = "name";
    member["properties"]["name"] = LocalCrs(placement);
    crs = ",\"crs\":" + member.dump();
  }
  // Built from its map, the network knows the free region it was cut from: the share it keeps.
  std::string kept;
  // The test for a positive total also guards the division: 150 kept of 200 gives a share of 0.75.
  if (scene.seedKnown && scene.legend.totalFreeArea > 0.0) {
    Json member;
    member["area"] = scene.legend.keptFreeArea;
    member["freeRegionArea"] = scene.legend.totalFreeArea;
    member["share"] = scene.legend.keptFreeArea / scene.legend.totalFreeArea;
    kept = ",\"kept\":" + member.dump();
  }
  // dump throws on invalid UTF-8 by default. The map name comes from outside, so its bad bytes are
  // replaced instead of failing the whole document.
  std::string text = "{\"type\":\"FeatureCollection\",\"frame\":" + Json(FrameText(placement)).dump() + crs + kept +
                     ",\"map\":" + Json(scene.legend.mapName).dump(-1, ' ', false, Json::error_handler_t::replace) +
                     ",\"features\":[\n";
  // No comma follows the last feature, as JSON demands; with no features the array is simply
  // empty.
  for (std::size_t i = 0; i < features.size(); ++i) {
    text += features[i].dump();
    text += i + 1 < features.size() ? ",\n" : "\n";
  }
  text += "]}\n";
  return text;
}

}  // namespace atlas
