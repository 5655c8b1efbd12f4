// The building file: a YAML document naming a building's floors and the connectors between
// them, read into a BuildingPlan. docs/building.md describes every field; in short:
//
//   building: Example Hall
//   radius: 0.5                        # optional: robot safety radius, metres
//   floors:
//     - {id: g, name: Ground, level: 0, elevation: 0, map: ground.yaml, component: hall-g}
//     - {id: f1, level: 1, map: first.png, scale: 0.05, network: first.json}
//   connectors:
//     - id: stairs-east
//       kind: stairs                   # stairs, lift, ramp or door
//       time: 20                       # seconds per floor crossed; or speed: metres per second of height
//       wait: 0                        # optional, seconds before each crossing
//       one_way: false                 # optional; one way goes from an end to a later one
//       ends: [{floor: g, at: [12.5, 3]}, {floor: f1, world: [4.1, -2.0]}]
//
// Every field is checked and unknown fields are refused; the first problem is the answer, one
// line naming the file, the field and the value:
//   building file "hall.yaml": field "floors[1].level": must be a whole number, not "one"
// Relative paths start from the file's folder.
//
//   const BuildingPlan plan = ParseBuildingFile(text, "hall.yaml");  // throws BuildingFileError
#pragma once

#include <stdexcept>
#include <string>

#include "building/building_plan.h"

namespace atlas {

// what() is one line: control characters of the file's text or name are shown escaped (\n).
class BuildingFileError : public std::runtime_error {
 public:
  explicit BuildingFileError(const std::string& message);
};

[[nodiscard]] BuildingPlan ParseBuildingFile(const std::string& text, const std::string& file);

}  // namespace atlas
