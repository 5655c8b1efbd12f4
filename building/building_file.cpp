/*
 * Turns YAML text into a BuildingPlan, checking values as it reads them and throwing on the first
 * problem. Floors are read before connectors, because a connector's ends name floors by id and are
 * turned into indexes into the floors already read. The small readers (Text, Path, Number and the
 * like) take a node together with the dotted name that an error should show, and nested readers
 * extend that name on the way down, as in "connectors[0].ends[1].floor". Paths are resolved as
 * text alone, without looking at the disk.
 */
#include "building/building_file.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "mapio/one_line.h"

namespace atlas {
namespace {

// Reads one building file; `Fail` turns a problem into the one-line error naming file and field.
class BuildingReader {
 public:
  explicit BuildingReader(std::string fileName) : file(std::move(fileName)) {}

  BuildingPlan Read(const std::string& text) const;

 private:
  // Does not return, so a check needs no else after it and Flag can end on it without a value.
  [[noreturn]] void Fail(const std::string& field, const std::string& reason) const {
    throw BuildingFileError("building file \"" + file + "\": field \"" + field + "\": " + reason);
  }

  static std::string Shown(const YAML::Node& node);
  void OnlyKnownFields(const YAML::Node& node, const std::string& field, const std::set<std::string>& known) const;
  std::string Text(const YAML::Node& node, const std::string& field) const;
  std::string Path(const YAML::Node& node, const std::string& field) const;
  double Number(const YAML::Node& node, const std::string& field, double least, bool leastAllowed) const;
  int WholeNumber(const YAML::Node& node, const std::string& field) const;
  bool Flag(const YAML::Node& node, const std::string& field) const;
  Vec2 Point(const YAML::Node& node, const std::string& field) const;
  FloorPlan Floor(const YAML::Node& node, const std::string& field) const;
  ConnectorPlan Connector(const YAML::Node& node, const std::string& field, const BuildingPlan& plan) const;
  ConnectorEndPlan End(const YAML::Node& node, const std::string& field, const BuildingPlan& plan) const;

  // Shown in errors and copied to the plan; its folder is the base that Path joins relative paths
  // to.
  std::string file;
};

// Callers pass only nodes that exist, since yaml-cpp throws its own exception when asked the type
// of a node looked up in a const map under an absent key. A key with nothing after it does exist,
// as a null, and comes out as "no value".
std::string BuildingReader::Shown(const YAML::Node& node) {
  if (node.IsScalar()) return "\"" + node.Scalar() + "\"";
  if (node.IsSequence()) return "a list";
  if (node.IsMap()) return "a map";
  return "no value";
}

// Floor, End, Connector and Read call this before looking up any field, so a misspelt optional
// field is an error instead of a silent default. An empty `field` stands for the top level, where
// keys are shown without a prefix.
void BuildingReader::OnlyKnownFields(const YAML::Node& node, const std::string& field,
                                     const std::set<std::string>& known) const {
  if (!node.IsMap()) Fail(field, "must be a map of fields, not " + Shown(node));
  for (const auto& entry : node) {
    // A list or map used as a key becomes the empty name, which is in no caller's set and so is
    // refused too.
    const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
    const std::string where = field.empty() ? key : field + "." + key;
    if (known.count(key) == 0) Fail(where, "is not a field of " + (field.empty() ? std::string("a building") : field));
  }
}

// Any non-empty scalar will do, so an unquoted `name: 3` reads as the text "3".
std::string BuildingReader::Text(const YAML::Node& node, const std::string& field) const {
  if (!node) Fail(field, "is missing");
  if (!node.IsScalar() || node.Scalar().empty()) Fail(field, "must be a text, not " + Shown(node));
  return node.Scalar();
}

// With the file "campus/hall.yaml", "../maps/g.yaml" becomes "campus/../maps/g.yaml" and then
// "maps/g.yaml". An absolute path skips both steps.
std::string BuildingReader::Path(const YAML::Node& node, const std::string& field) const {
  const std::filesystem::path path(Text(node, field));
  if (path.is_absolute()) return path.string();
  return (std::filesystem::path(file).parent_path() / path).lexically_normal().string();
}

// `least` itself is accepted only with `leastAllowed`: a wait of 0 passes, a speed of 0 does not.
double BuildingReader::Number(const YAML::Node& node, const std::string& field, double least, bool leastAllowed) const {
  if (!node) Fail(field, "is missing");
  double value = 0.0;
  bool read = node.IsScalar();
  if (read) {
    try {
      value = node.as<double>();
    } catch (const YAML::Exception&) {
      read = false;
    }
  }
  // After a failed read `value` is still 0 and may pass this test, so `read` is checked as well.
  // NaN fails either comparison, and isfinite refuses an infinity.
  const bool inRange = leastAllowed ? value >= least : value > least;
  if (!read || !std::isfinite(value) || !inRange) {
    char bound[32];
    std::snprintf(bound, sizeof bound, "%g", least);
    Fail(field, std::string("must be a finite number ") + (leastAllowed ? "of at least " : "above ") + bound +
                    ", not " + Shown(node));
  }
  return value;
}

int BuildingReader::WholeNumber(const YAML::Node& node, const std::string& field) const {
  if (!node) Fail(field, "is missing");
  int value = 0;
  try {
    // Throwing here gives lists, maps and nulls the same message as scalars that do not convert,
    // such as 1.5.
    if (!node.IsScalar()) throw YAML::Exception(YAML::Mark(), "");
    value = node.as<int>();
  } catch (const YAML::Exception&) {
    Fail(field, "must be a whole number, not " + Shown(node));
  }
  return value;
}

// An absent flag is false. A list, a map or a scalar that is no boolean leaves the try without
// returning and reaches Fail.
bool BuildingReader::Flag(const YAML::Node& node, const std::string& field) const {
  if (!node) return false;
  try {
    if (node.IsScalar()) return node.as<bool>();
  } catch (const YAML::Exception&) {
  }
  Fail(field, "must be true or false, not " + Shown(node));
}

Vec2 BuildingReader::Point(const YAML::Node& node, const std::string& field) const {
  if (!node.IsSequence() || node.size() != 2) Fail(field, "must be a point [x, y] of two numbers, not " + Shown(node));
  // The lowest finite double as an allowed bound lets negative coordinates through, so Number
  // refuses only what is not a finite number.
  const double lowest = -std::numeric_limits<double>::max();
  return {Number(node[0], field + "[0]", lowest, true), Number(node[1], field + "[1]", lowest, true)};
}

FloorPlan BuildingReader::Floor(const YAML::Node& node, const std::string& field) const {
  OnlyKnownFields(node, field, {"id", "name", "level", "elevation", "map", "scale", "network", "component"});
  FloorPlan floor;
  floor.id = Text(node["id"], field + ".id");
  // The id is what FLOOR:X,Y and the building-wide subarea ids are made of.
  if (floor.id.find_first_of(":/ \t") != std::string::npos)
    Fail(field + ".id", "must hold no colon, slash or space, not \"" + floor.id + "\"");
  // A field left out gets the default, but `name:` with nothing after it counts as given, so Text
  // refuses it.
  floor.name = node["name"] ? Text(node["name"], field + ".name") : floor.id;
  floor.level = WholeNumber(node["level"], field + ".level");
  const double lowest = -std::numeric_limits<double>::max();
  // Kept apart from the value because 0 is a real elevation; Connector tests this flag before it
  // accepts a speed.
  floor.hasElevation = static_cast<bool>(node["elevation"]);
  if (floor.hasElevation) floor.elevation = Number(node["elevation"], field + ".elevation", lowest, true);
  if (node["map"]) floor.map = Path(node["map"], field + ".map");
  floor.hasScale = static_cast<bool>(node["scale"]);
  if (floor.hasScale) floor.scale = Number(node["scale"], field + ".scale", 0.0, false);
  if (node["network"]) floor.network = Path(node["network"], field + ".network");
  // Text refuses empty texts, so an empty path here means that the field was not given.
  if (floor.map.empty() && floor.network.empty()) Fail(field + ".map", "is missing (a floor needs a map or a network)");
  floor.component = node["component"] ? Text(node["component"], field + ".component") : floor.id;
  return floor;
}

// `plan` must already hold all its floors: the id becomes an index into them, which PlaceEnd and
// CrossingSeconds use without a further check.
ConnectorEndPlan BuildingReader::End(const YAML::Node& node, const std::string& field, const BuildingPlan& plan) const {
  OnlyKnownFields(node, field, {"floor", "at", "world"});
  ConnectorEndPlan end;
  const std::string floorId = Text(node["floor"], field + ".floor");
  end.floor = FloorIndex(plan, floorId);
  if (end.floor < 0) Fail(field + ".floor", "names no floor of the building: \"" + floorId + "\"");
  if (node["at"] && node["world"]) Fail(field + ".world", "is given beside \"at\": give one position");
  if (!node["at"] && !node["world"]) Fail(field + ".at", "is missing (a position [x, y] in the floor's map frame)");
  end.world = static_cast<bool>(node["world"]);
  end.position = Point(end.world ? node["world"] : node["at"], field + (end.world ? ".world" : ".at"));
  if (end.world && plan.floors[end.floor].map.empty())
    Fail(field + ".world", "needs the map YAML of floor \"" + floorId + "\", which names none");
  return end;
}

ConnectorPlan BuildingReader::Connector(const YAML::Node& node, const std::string& field,
                                        const BuildingPlan& plan) const {
  OnlyKnownFields(node, field, {"id", "kind", "ends", "time", "speed", "wait", "one_way"});
  ConnectorPlan connector;
  connector.id = Text(node["id"], field + ".id");
  const std::string kind = Text(node["kind"], field + ".kind");
  const std::pair<const char*, ConnectorKind> kinds[] = {{"stairs", ConnectorKind::Stairs},
                                                         {"lift", ConnectorKind::Lift},
                                                         {"ramp", ConnectorKind::Ramp},
                                                         {"door", ConnectorKind::Door}};
  bool known = false;
  for (const auto& [name, value] : kinds) {
    if (kind == name) connector.kind = value, known = true;
  }
  if (!known) Fail(field + ".kind", "must be stairs, lift, ramp or door, not \"" + kind + "\"");
  const YAML::Node ends = node["ends"];
  if (!ends || !ends.IsSequence() || ends.size() < 2)
    Fail(field + ".ends", "must list at least two ends, not " + (ends ? Shown(ends) : std::string("nothing")));
  // Each floor may be met once, so any two ends of a connector lie on different floors. For ends
  // on g, f1 and g the third insert reports false, and the error names ends[2].floor.
  std::set<int> floors;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const std::string where = field + ".ends[" + std::to_string(i) + "]";
    connector.ends.push_back(End(ends[i], where, plan));
    if (!floors.insert(connector.ends.back().floor).second)
      Fail(where + ".floor", "names floor \"" + plan.floors[connector.ends.back().floor].id + "\" a second time");
  }
  if (node["time"] && node["speed"]) Fail(field + ".speed", "is given beside \"time\": give one");
  if (!node["time"] && !node["speed"]) Fail(field + ".time", "is missing (seconds per floor crossed, or a speed)");
  connector.bySpeed = static_cast<bool>(node["speed"]);
  if (connector.bySpeed) {
    // Zero is refused because CrossingSeconds divides by the speed.
    connector.speed = Number(node["speed"], field + ".speed", 0.0, false);
    // A crossing may run between any two ends, and its height is the difference of their
    // elevations, so every floor the connector meets needs one.
    for (std::size_t i = 0; i < connector.ends.size(); ++i) {
      const FloorPlan& floor = plan.floors[connector.ends[i].floor];
      if (!floor.hasElevation)
        Fail(field + ".speed", "needs the elevation of floor \"" + floor.id + "\", which gives none");
    }
  } else {
    connector.secondsPerFloor = Number(node["time"], field + ".time", 0.0, true);
  }
  if (node["wait"]) connector.wait = Number(node["wait"], field + ".wait", 0.0, true);
  connector.oneWay = Flag(node["one_way"], field + ".one_way");
  return connector;
}

BuildingPlan BuildingReader::Read(const std::string& text) const {
  YAML::Node doc;
  try {
    doc = YAML::Load(text);
  } catch (const YAML::ParserException& e) {
    // yaml-cpp counts lines and columns from 0, hence the + 1 on both.
    throw BuildingFileError("building file \"" + file + "\": not valid YAML at line " +
                            std::to_string(e.mark.line + 1) + ", column " + std::to_string(e.mark.column + 1) + ": " +
                            e.msg);
  }
  // An empty text parses to a null node and ends here. OnlyKnownFields would refuse it too, but
  // with an empty field name in the message.
  if (!doc.IsMap()) throw BuildingFileError("building file \"" + file + "\": not a map of fields");
  OnlyKnownFields(doc, "", {"building", "radius", "floors", "connectors"});
  BuildingPlan plan;
  plan.file = file;
  plan.name = Text(doc["building"], "building");
  if (doc["radius"]) plan.radius = Number(doc["radius"], "radius", 0.0, true);
  const YAML::Node floors = doc["floors"];
  if (!floors || !floors.IsSequence() || floors.size() == 0)
    Fail("floors", "must list at least one floor, not " + (floors ? Shown(floors) : std::string("nothing")));
  for (std::size_t i = 0; i < floors.size(); ++i) {
    const std::string field = "floors[" + std::to_string(i) + "]";
    FloorPlan floor = Floor(floors[i], field);
    // Looked up before the push, or the floor would find itself.
    if (FloorIndex(plan, floor.id) >= 0) Fail(field + ".id", "is the id of an earlier floor: \"" + floor.id + "\"");
    plan.floors.push_back(std::move(floor));
  }
  const YAML::Node connectors = doc["connectors"];
  if (connectors && !connectors.IsSequence()) Fail("connectors", "must be a list, not " + Shown(connectors));
  std::set<std::string> ids;
  // Without a connectors field the loop does not run, and the plan is valid with floors alone.
  for (std::size_t i = 0; connectors && i < connectors.size(); ++i) {
    const std::string field = "connectors[" + std::to_string(i) + "]";
    ConnectorPlan connector = Connector(connectors[i], field, plan);
    if (!ids.insert(connector.id).second)
      Fail(field + ".id", "is the id of an earlier connector: \"" + connector.id + "\"");
    plan.connectors.push_back(std::move(connector));
  }
  return plan;
}

}  // namespace

BuildingFileError::BuildingFileError(const std::string& message) : std::runtime_error(OneLine(message)) {}

const char* ConnectorKindName(ConnectorKind kind) {
  switch (kind) {
    case ConnectorKind::Stairs:
      return "stairs";
    case ConnectorKind::Lift:
      return "lift";
    case ConnectorKind::Ramp:
      return "ramp";
    case ConnectorKind::Door:
      return "door";
  }
  // Reached only by a value outside the enum, as the switch returns for each named kind.
  return "stairs";
}

// Takes the first exact match in file order. It also works on a plan still being filled, which is
// how Read finds repeated ids.
int FloorIndex(const BuildingPlan& plan, const std::string& id) {
  for (std::size_t i = 0; i < plan.floors.size(); ++i) {
    if (plan.floors[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// The reader holds nothing but the file name, so calls share no state.
BuildingPlan ParseBuildingFile(const std::string& text, const std::string& file) {
  return BuildingReader(file).Read(text);
}

}  // namespace atlas
