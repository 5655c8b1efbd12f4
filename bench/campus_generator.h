// Campus generator: a deterministic campus of buildings for the building benchmark, written as
// the files `atlas building` reads: every floor's map (GenerateBuildingMap, its own seed), its
// network JSON as `atlas network --json` writes it, and one building file of every floor.
//
// Each building's floors are joined by two stairs between each two floors above one another
// and a lift through all of them; the ground floors of neighbouring buildings by a door to
// the outside that takes `outdoorSeconds`. A connector stands at the middle of the kept
// subarea nearest its place on the floor (a fifth, four fifths and half across).
//
//   const CampusFiles campus = GenerateCampus("/tmp/campus", {20, 5, 400});
//   // campus.buildingFile, campus.floorCount, ...
#pragma once

#include <string>
#include <vector>

#include "geometry/vec2.h"

namespace atlas {

struct CampusShape {
  int buildings = 20;
  int floorsPerBuilding = 5;
  int floorPixels = 400;  // each floor map is this many pixels square, at 0.1 m per pixel
  double outdoorSeconds = 90.0;
};

// A point in a kept subarea of one floor, for route queries.
struct CampusPlace {
  std::string floor;
  Vec2 point;
};

struct CampusFiles {
  std::string buildingFile;
  int floorCount = 0;
  int subareaCount = 0;             // over every floor
  std::vector<CampusPlace> places;  // the middle of every kept subarea of every floor
};

// Writes the campus into `folder` (which must exist); throws std::runtime_error when a floor's
// network cannot be built or a file cannot be written.
CampusFiles GenerateCampus(const std::string& folder, const CampusShape& shape);

}  // namespace atlas
