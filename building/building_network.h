// BuildingNetwork: the floors' spatial networks joined into one network by the connectors.
//
// Every floor keeps its own network (SubareaList, in its map frame); a subarea is named across
// the building by its floor and its own id, "FLOOR/ID". A connector end lies in the kept
// subarea that contains its position, and every way a connector can be taken, from one end to
// another, is a Crossing between those two subareas, costed in seconds. A floor whose network
// is not at hand (its component is down) is kept in the list as unavailable: its connector ends
// join nothing, and the rest of the building still joins. A floor's rooms and doors, where the
// caller has them, go with its network, in the same map frame.
//
//   std::vector<FloorInput> inputs = ...;  // one per plan floor, in order
//   const BuildingNetwork building = JoinFloors(plan, std::move(inputs));  // throws BuildingFileError
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "building/building_plan.h"
#include "network/subarea_list.h"
#include "rooms/room_plan.h"

namespace atlas {

// A floor map YAML's origin: a map-frame point p lies at (x, y) + R(yaw) p in the world.
struct FloorOrigin {
  double x = 0.0;
  double y = 0.0;
  double yaw = 0.0;
};

// The map-frame point of the world point `p`.
Vec2 MapPointOf(const FloorOrigin& origin, const Vec2& p);

// What the caller found for one floor: its network, or none when it could not be had.
struct FloorInput {
  std::optional<SubareaList> network;
  FloorOrigin origin;
  std::optional<RoomPlan> rooms;  // none when the floor's source gives none (a saved network JSON)
};

struct FloorNetwork {
  bool available = false;
  SubareaList network;  // empty when not available
  FloorOrigin origin;
  std::optional<RoomPlan> rooms;  // none when not available or not given
};

// Where a connector meets a floor, in that floor's map frame.
struct ConnectorEnd {
  int floor = -1;
  Vec2 position;
  int subareaIndex = -1;  // -1 while the floor is not available
  int subareaId = -1;
};

// One way of taking a connector: from its end `from` to its end `to`.
struct Crossing {
  int connector = -1;
  int from = -1;
  int to = -1;
  double seconds = 0.0;
};

struct BuildingNetwork {
  BuildingPlan plan;
  std::vector<FloorNetwork> floors;             // one per plan floor, in the plan's order
  std::vector<std::vector<ConnectorEnd>> ends;  // per connector, its ends in the plan's order
  std::vector<Crossing> crossings;              // between available floors, by connector, then ends
};

// "FLOOR/ID": a subarea's name across the building.
std::string BuildingSubareaName(const BuildingNetwork& building, int floor, int subareaId);

// The seconds a connector takes from end `from` to end `to`: its wait, then its time per
// floor crossed (the levels between, at least one) or the height over its speed.
double CrossingSeconds(const BuildingPlan& plan, int connector, int from, int to);

// Joins `inputs` (one per floor of `plan`). Throws BuildingFileError naming the connector, the
// floor and the position when a connector end on an available floor lies in no kept subarea.
[[nodiscard]] BuildingNetwork JoinFloors(BuildingPlan plan, std::vector<FloorInput> inputs);

}  // namespace atlas
