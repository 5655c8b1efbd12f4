// Small hand-made buildings for the building tests: every floor a corridor of three linked
// rooms, 10 m square each, from x 0 to 30 and y 0 to 10, with subarea ids 10, 11 and 12.
#pragma once

#include <string>
#include <vector>

#include "building/building_file.h"
#include "building/building_network.h"
#include "tests/network/network_fixtures.h"

namespace atlas {

inline SubareaList Corridor() {
  Subarea a = Rectangle(10, 0, 0, 10, 10);
  Subarea b = Rectangle(11, 10, 0, 20, 10);
  Subarea c = Rectangle(12, 20, 0, 30, 10);
  LinkPair(a, b, WallSegment(10, 0, 10, 10));
  LinkPair(b, c, WallSegment(20, 0, 20, 10));
  return SubareaList({a, b, c});
}

// Floors g, f1 and f2 on levels 0 to 2; stairs between g and f1 at x 25 (20 s), a lift at x 5
// to all three (15 s wait, 10 s a floor) and a one-way escalator from g up to f1 at x 15.
inline const char* const kThreeFloors = R"(
building: Test Hall
floors:
  - {id: g, level: 0, network: g.json}
  - {id: f1, level: 1, network: f1.json}
  - {id: f2, name: Top, level: 2, network: f2.json}
connectors:
  - {id: stairs, kind: stairs, time: 20, ends: [{floor: g, at: [25, 5]}, {floor: f1, at: [25, 5]}]}
  - {id: lift, kind: lift, time: 10, wait: 15, ends: [{floor: g, at: [5, 5]}, {floor: f1, at: [5, 5]}, {floor: f2, at: [5, 5]}]}
  - {id: escalator, kind: ramp, time: 30, one_way: true, ends: [{floor: g, at: [15, 5]}, {floor: f1, at: [15, 8]}]}
)";

// The building of `text` with every floor the corridor, except the floors listed as missing.
inline BuildingNetwork CorridorBuilding(const std::string& text, const std::vector<int>& missing = {}) {
  BuildingPlan plan = ParseBuildingFile(text, "hall/building.yaml");
  std::vector<FloorInput> inputs(plan.floors.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i].network = Corridor();
  for (int floor : missing) inputs[floor].network.reset();
  return JoinFloors(std::move(plan), std::move(inputs));
}

}  // namespace atlas
