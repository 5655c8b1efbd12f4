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

Json Position(const Vec2& p) { return Json::array({p.x, p.y}); }

// The outline as a closed counter-clockwise ring, its first position repeated at the end.
Json OuterRing(std::vector<Vec2> outline) {
  if (outline.size() > 1 && outline.front() == outline.back()) outline.pop_back();
  if (SignedArea(outline) < 0.0) std::reverse(outline.begin(), outline.end());
  Json ring = Json::array();
  for (const Vec2& p : outline) ring.push_back(Position(p));
  ring.push_back(Position(outline.front()));
  return ring;
}

Json Feature(Json geometry, Json properties) {
  Json feature;
  feature["type"] = "Feature";
  feature["geometry"] = std::move(geometry);
  feature["properties"] = std::move(properties);
  return feature;
}

Json SubareaFeature(const SceneSubarea& subarea) {
  std::vector<int> neighbours;
  for (const SceneLink& link : subarea.links) {
    if (std::find(neighbours.begin(), neighbours.end(), link.neighbour) == neighbours.end()) {
      neighbours.push_back(link.neighbour);
    }
  }
  Json properties;
  properties["kind"] = "subarea";
  properties["id"] = subarea.id;
  properties["population"] = subarea.population;
  properties["area"] = OutlineArea(subarea.outline);
  properties["neighbours"] = neighbours;
  return Feature({{"type", "Polygon"}, {"coordinates", Json::array({OuterRing(subarea.outline)})}}, properties);
}

Json LinkFeature(const DrawnLink& link) {
  Json properties;
  properties["kind"] = "link";
  properties["first"] = link.first;
  properties["second"] = link.second;
  properties["width"] = link.width;
  const Json line = Json::array({Position(link.border.start), Position(link.border.End())});
  return Feature({{"type", "LineString"}, {"coordinates", line}}, properties);
}

Json RouteFeature(const SceneRoute& route, int index) {
  Json properties;
  properties["kind"] = "route";
  properties["route"] = index;
  properties["subareas"] = route.subareaIds;
  Json line = Json::array();
  for (const Vec2& p : route.points) line.push_back(Position(p));
  return Feature({{"type", "LineString"}, {"coordinates", line}}, properties);
}

// The outer ring counter-clockwise, the holes clockwise, as GeoJSON wants them.
Json RoomFeature(const SceneRoom& room) {
  Json rings = Json::array();
  for (std::size_t r = 0; r < room.outline.size(); ++r) {
    Json ring = OuterRing(room.outline[r]);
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

Json DoorFeature(const SceneDoor& door) {
  Json properties;
  properties["kind"] = "door";
  properties["door"] = door.number;
  properties["rooms"] = Json::array({door.roomA, door.roomB});
  properties["width"] = door.width;
  return Feature({{"type", "Point"}, {"coordinates", Position(door.position)}}, properties);
}

}  // namespace

std::string GeoJsonDocument(const Scene& scene) {
  const std::string problem = SceneProblem(scene);
  if (!problem.empty()) throw std::invalid_argument("cannot write the GeoJSON: " + problem);
  std::vector<Json> features;
  for (const SceneSubarea& subarea : scene.subareas) features.push_back(SubareaFeature(subarea));
  for (const DrawnLink& link : UniqueLinks(scene.subareas)) features.push_back(LinkFeature(link));
  for (const SceneRoom& room : scene.rooms) features.push_back(RoomFeature(room));
  for (const SceneDoor& door : scene.doors) features.push_back(DoorFeature(door));
  for (std::size_t r = 0; r < scene.routes.size(); ++r) {
    if (scene.routes[r].points.size() >= 2) features.push_back(RouteFeature(scene.routes[r], static_cast<int>(r)));
  }
  std::string text = "{\"type\":\"FeatureCollection\",\"frame\":" + Json(kFrame).dump() +
                     ",\"map\":" + Json(scene.legend.mapName).dump(-1, ' ', false, Json::error_handler_t::replace) + ",\"features\":[\n";
  for (std::size_t i = 0; i < features.size(); ++i) {
    text += features[i].dump();
    text += i + 1 < features.size() ? ",\n" : "\n";
  }
  text += "]}\n";
  return text;
}

}  // namespace atlas
