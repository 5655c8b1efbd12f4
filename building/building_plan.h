// BuildingPlan: what a building file says, as plain values: the building's floors, where each
// floor's network comes from, and the connectors (stairs, lifts, ramps, doors) between floors.
//
// Nothing here is a network yet: JoinFloors (building_network.h) joins the floors' networks by
// the connectors. Paths are as the file resolves them (relative to the file's folder).
//
//   const BuildingPlan plan = ParseBuildingFile(text, "campus/hall.yaml");
//   for (const FloorPlan& floor : plan.floors) ...
#pragma once

#include <string>
#include <vector>

#include "geometry/vec2.h"

namespace atlas {

struct FloorPlan {
  std::string id;    // unique in the building, the prefix of its subareas' building-wide ids
  std::string name;  // for people; the id when the file gives none
  int level = 0;     // storeys above the ground; connectors count the floors they cross by it
  bool hasElevation = false;
  double elevation = 0.0;  // metres, when given
  std::string map;         // the floor's map YAML or image; empty when only `network` is given
  bool hasScale = false;
  double scale = 0.0;     // metres per pixel of a plain image
  std::string network;    // a saved network JSON of the floor, read instead of building the map's
  std::string component;  // the AtlasLoader serving the floor: instance name or naming path
};

enum class ConnectorKind { Stairs, Lift, Ramp, Door };

// "stairs", "lift", "ramp" or "door", as the file spells them.
const char* ConnectorKindName(ConnectorKind kind);

// Where a connector meets one floor.
struct ConnectorEndPlan {
  int floor = -1;      // index into BuildingPlan::floors
  Vec2 position;       // metres
  bool world = false;  // in the floor's map YAML world frame rather than its map frame
};

struct ConnectorPlan {
  std::string id;
  ConnectorKind kind = ConnectorKind::Stairs;
  // Ends in the order given; a one-way connector is taken only from an end to a later one.
  std::vector<ConnectorEndPlan> ends;
  // Either seconds per floor crossed, or a vertical speed in metres per second over the floors'
  // elevations (`bySpeed`).
  bool bySpeed = false;
  double secondsPerFloor = 0.0;
  double speed = 0.0;
  double wait = 0.0;  // seconds before every crossing, such as waiting for a lift
  bool oneWay = false;
};

struct BuildingPlan {
  std::string name;
  std::string file;     // the building file, for messages
  double radius = 0.5;  // robot safety radius of the floors built from their maps
  std::vector<FloorPlan> floors;
  std::vector<ConnectorPlan> connectors;
};

// The floor of `plan` with this id; -1 when none.
int FloorIndex(const BuildingPlan& plan, const std::string& id);

}  // namespace atlas
