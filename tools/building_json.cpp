/*
 * Builds the JSON text for a joined building and for a route across its floors. Small helpers each
 * return one finished value or object as a string, and the two public writers gather these into a
 * vector and stream them one per line. nlohmann::json only quotes strings; key order, spacing and
 * line breaks are laid down by hand here. The building's parts refer to one another by index, and
 * the helpers turn those indices into the ids and names that readers see.
 */
#include "tools/building_json.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "networkio/network_json.h"
#include "tools/rooms_json.h"

namespace atlas {
namespace {

// dump() on a JSON string adds the outer quotes and escapes what is inside. It throws on text that
// is not valid UTF-8, so names and ids must be UTF-8.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

std::string PointJson(const Vec2& p) { return "[" + ShortestNumber(p.x) + ", " + ShortestNumber(p.y) + "]"; }

// Lets the comma or brace that follows an embedded document sit right behind its last bracket. The
// empty test must come first, as back() is undefined on an empty string.
std::string WithoutLastNewlines(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// `f` indexes both the plan's floors and the joined floors, so the two lists must run in the same
// order.
std::string FloorJson(const BuildingNetwork& building, int f, const std::vector<AreaRecord>& areas) {
  const FloorPlan& plan = building.plan.floors[f];
  const FloorNetwork& floor = building.floors[f];
  std::string json =
      "{\"id\": " + Quoted(plan.id) + ", \"name\": " + Quoted(plan.name) + ", \"level\": " + std::to_string(plan.level);
  if (plan.hasElevation) json += ", \"elevation\": " + ShortestNumber(plan.elevation);
  json += std::string(", \"available\": ") + (floor.available ? "true" : "false");
  // Closes the object early: a floor that is not available ends after "available": false, and its
  // network, rooms and `areas` are not read.
  if (!floor.available) return json + "}";
  std::size_t links = 0;
  double area = 0.0;
  // Links are summed per subarea, so a link listed by two subareas counts twice.
  for (const Subarea& subarea : floor.network.Subareas()) {
    links += subarea.links.size();
    area += subarea.Area();
  }
  json += ", \"subareas\": " + std::to_string(floor.network.Subareas().size()) +
          ", \"links\": " + std::to_string(links) + ", \"area\": " + ShortestNumber(area);
  // Rooms are optional and tested before each use. The counts go before the network so that the
  // summary stays at the front of the object.
  if (floor.rooms) {
    json += ", \"rooms\": " + std::to_string(floor.rooms->rooms.size()) +
            ", \"doors\": " + std::to_string(floor.rooms->doors.size());
  }
  std::ostringstream network;
  WriteNetworkJson(areas, network);
  json += ",\n\"network\": " + WithoutLastNewlines(network.str());
  if (floor.rooms) {
    std::ostringstream rooms;
    WriteRoomsJson(*floor.rooms, rooms);
    json += ",\n\"room_plan\": " + WithoutLastNewlines(rooms.str());
  }
  return json + "}";
}

// A negative subareaIndex marks an end that lies in no subarea; it becomes a bare null, without
// quotes, instead of a name.
std::string EndJson(const BuildingNetwork& building, const ConnectorEnd& end) {
  std::string json =
      "{\"floor\": " + Quoted(building.plan.floors[end.floor].id) + ", \"at\": " + PointJson(end.position);
  json += ", \"subarea\": ";
  json += end.subareaIndex < 0 ? std::string("null") : Quoted(BuildingSubareaName(building, end.floor, end.subareaId));
  return json + "}";
}

std::string ConnectorJson(const BuildingNetwork& building, int c) {
  const ConnectorPlan& plan = building.plan.connectors[c];
  std::string json = "{\"id\": " + Quoted(plan.id) + ", \"kind\": " + Quoted(ConnectorKindName(plan.kind)) +
                     ", \"one_way\": " + (plan.oneWay ? "true" : "false") + ", \"ends\": [";
  for (std::size_t e = 0; e < building.ends[c].size(); ++e)
    json += (e == 0 ? "" : ", ") + EndJson(building, building.ends[c][e]);
  return json + "]}";
}

// crossing.from and crossing.to are positions in the connector's list of ends, not floor numbers.
// With ends on g, f1 and f2, from 0 to 2 is a crossing from g to f2. Both ends are named without
// the null case of EndJson, so each must lie in a subarea.
std::string CrossingJson(const BuildingNetwork& building, const Crossing& crossing) {
  const ConnectorEnd& from = building.ends[crossing.connector][crossing.from];
  const ConnectorEnd& to = building.ends[crossing.connector][crossing.to];
  return "{\"connector\": " + Quoted(building.plan.connectors[crossing.connector].id) +
         ", \"from\": " + Quoted(BuildingSubareaName(building, from.floor, from.subareaId)) +
         ", \"to\": " + Quoted(BuildingSubareaName(building, to.floor, to.subareaId)) +
         ", \"seconds\": " + ShortestNumber(crossing.seconds) + "}";
}

// Writes `items` one per line between `open` and `close`.
void WriteList(std::ostream& out, const std::string& open, const std::vector<std::string>& items,
               const std::string& close) {
  // An empty list gives the brackets with nothing between them; otherwise each item starts on a
  // new line and the commas stay at the line ends.
  out << open;
  for (std::size_t i = 0; i < items.size(); ++i) out << (i == 0 ? "\n" : ",\n") << items[i];
  out << close;
}

std::string FloorPointJson(const BuildingNetwork& building, const FloorPoint& point) {
  return "{\"floor\": " + Quoted(building.plan.floors[point.floor].id) + ", \"at\": " + PointJson(point.point) + "}";
}

std::string LegJson(const BuildingNetwork& building, const FloorLeg& leg, FloorSearch search) {
  std::string json = "{\"floor\": " + Quoted(building.plan.floors[leg.floor].id) + ", \"subareas\": [";
  for (std::size_t i = 0; i < leg.walk.subareas.size(); ++i)
    json += (i == 0 ? "" : ", ") + Quoted(BuildingSubareaName(building, leg.floor, leg.walk.subareas[i]));
  json += "], \"path\": [";
  for (std::size_t i = 0; i < leg.walk.path.size(); ++i) json += (i == 0 ? "" : ", ") + PointJson(leg.walk.path[i]);
  json += "]";
  // Only the shortest-path search reports a length; for any other search the key is left out, not
  // written as zero.
  if (search == FloorSearch::Shortest) json += ", \"length\": " + ShortestNumber(leg.walk.length);
  return json + ", \"cost\": " + ShortestNumber(leg.walk.cost) + "}";
}

// step.from and step.to index the ends in the connector's plan, and the floor index of that end
// leads to the floor id.
std::string StepJson(const BuildingNetwork& building, const ConnectorStep& step) {
  const ConnectorPlan& plan = building.plan.connectors[step.connector];
  return "{\"id\": " + Quoted(plan.id) + ", \"kind\": " + Quoted(ConnectorKindName(plan.kind)) +
         ", \"from\": " + Quoted(building.plan.floors[plan.ends[step.from].floor].id) +
         ", \"to\": " + Quoted(building.plan.floors[plan.ends[step.to].floor].id) +
         ", \"seconds\": " + ShortestNumber(step.seconds) + "}";
}

}  // namespace

// `areas` needs one entry for each floor, in floor order, even where that entry is empty, because
// it is indexed without a bounds check.
void WriteBuildingJson(const BuildingNetwork& building, const std::vector<std::vector<AreaRecord>>& areas,
                       const std::vector<std::string>& missing, std::ostream& out) {
  out << "{\"building\": " << Quoted(building.plan.name) << ",\n";
  std::vector<std::string> items;
  for (int f = 0; f < static_cast<int>(building.floors.size()); ++f) items.push_back(FloorJson(building, f, areas[f]));
  WriteList(out, "\"floors\": [", items, "],\n");
  // The same vector serves each list in turn; without clearing it, the floors would be written
  // again among the connectors.
  items.clear();
  for (int c = 0; c < static_cast<int>(building.ends.size()); ++c) items.push_back(ConnectorJson(building, c));
  WriteList(out, "\"connectors\": [", items, "],\n");
  items.clear();
  for (const Crossing& crossing : building.crossings) items.push_back(CrossingJson(building, crossing));
  WriteList(out, "\"crossings\": [", items, "],\n");
  items.clear();
  // These are plain messages, so they are quoted here; the items of the other lists are already
  // finished JSON objects.
  for (const std::string& line : missing) items.push_back(Quoted(line));
  WriteList(out, "\"missing\": [", items, "]}\n");
}

// Writes cost, legs and connectors as they stand. route.failure is not consulted, so telling a
// failed route apart is left to the caller.
void WriteBuildingRouteJson(const BuildingNetwork& building, const FloorPoint& start, const FloorPoint& goal,
                            const BuildingRoute& route, FloorSearch search, std::ostream& out) {
  out << "{\"from\": " << FloorPointJson(building, start) << ", \"to\": " << FloorPointJson(building, goal)
      << ", \"cost\": " << ShortestNumber(route.cost);
  if (search == FloorSearch::Shortest) out << ", \"search\": \"shortest\"";
  out << ",\n";
  std::vector<std::string> items;
  for (const FloorLeg& leg : route.legs) items.push_back(LegJson(building, leg, search));
  WriteList(out, "\"legs\": [", items, "],\n");
  items.clear();
  for (const ConnectorStep& step : route.connectors) items.push_back(StepJson(building, step));
  WriteList(out, "\"connectors\": [", items, "]}\n");
}

}  // namespace atlas
