// BuildingPage: one self-contained HTML file of a whole building, for any browser from disk.
//
// Every floor is its own drawing of its scene (SvgElement's marks: map, subareas, links, and the
// route's part on that floor), with the connectors that meet it as labelled rings; a selector
// shows one floor at a time. When the page carries a route, the panel lists its legs and
// connectors in order, and a click on one shows its floor. A floor that was not available is
// listed with the reason and drawn as nothing. The page loads nothing from anywhere, and the
// same picture gives the same bytes.
//
//   const std::string html = BuildingPage(picture);
#pragma once

#include <string>
#include <vector>

#include "geometry/vec2.h"
#include "view/scene.h"
#include "view/svg_picture.h"

namespace atlas {

struct BuildingPageConnector {
  std::string id;
  std::string kind;   // stairs, lift, ramp, door
  Vec2 position;      // map frame of the floor, metres
  std::string joins;  // the ids of the floors it joins, for the label's title
};

struct BuildingPageFloor {
  std::string id;
  std::string name;
  int level = 0;
  bool available = true;
  std::string note;  // why it is not available
  Scene scene;       // with the route's part on this floor in `routes`
  std::vector<BuildingPageConnector> connectors;
};

// One line of the route's description and the floor it shows.
struct BuildingPageStep {
  std::string floor;
  std::string text;
};

struct BuildingPicture {
  std::string name;
  std::vector<BuildingPageFloor> floors;
  bool hasRoute = false;
  std::vector<BuildingPageStep> route;
  std::string routeSummary;  // cost, or why there is no route
};

// Throws std::invalid_argument as SvgPicture does, for an available floor's scene.
std::string BuildingPage(const BuildingPicture& picture, const SvgOptions& options = SvgOptions());

}  // namespace atlas
