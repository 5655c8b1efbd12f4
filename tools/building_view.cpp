/*
 * Gathers a joined building, the sources of its floors and an optional route into one
 * BuildingPicture and has BuildingPage turn that into the page text. The floors are filled in
 * first, in building order, because the route is then drawn into the scenes of those same entries
 * by floor index. Each leg of the route adds both a line of text and a drawn path.
 */
#include "tools/building_view.h"

#include <filesystem>
#include <stdexcept>

#include "tools/commands.h"
#include "networkio/network_json.h"
#include "view/record_scene.h"
#include "tools/service_client.h"
#include "view/building_page.h"

namespace atlas {
namespace {

// Joins the ids in the order of the connector's ends, for example "g, f1, f2".
std::string FloorIds(const BuildingNetwork& building, int connector) {
  std::string ids;
  for (const ConnectorEnd& end : building.ends[connector])
    ids += (ids.empty() ? "" : ", ") + building.plan.floors[end.floor].id;
  return ids;
}

// A map at "maps/ground.png" is shown as "ground.png"; a floor without a map path goes by its id.
std::string MapName(const FloorPlan& floor) {
  return floor.map.empty() ? floor.id : std::filesystem::path(floor.map).filename().string();
}

BuildingPageFloor PageFloor(const BuildingNetwork& building, const BuildingFloors& floors, int f) {
  const FloorPlan& plan = building.plan.floors[f];
  BuildingPageFloor page;
  page.id = plan.id;
  page.name = plan.name;
  page.level = plan.level;
  page.available = building.floors[f].available;
  // Finds this floor's message by its opening words. The closing quote and the space are part of
  // the match, so floor "f1" does not pick up a line about "f10". If several lines match, the last
  // one stays.
  for (const std::string& line : floors.missing) {
    if (line.rfind("floor \"" + plan.id + "\" ", 0) == 0) page.note = line;
  }
  // Such a floor keeps its note but gets no scene and no connectors, and its source is not read.
  if (!page.available) return page;
  const FloorSource& source = floors.floors[f];
  page.scene = SceneOfRecords(source.areas, source.map, source.metresPerPixel, MapName(plan), building.plan.radius);
  // Adds one marker per end on this floor, so a connector with two ends here appears twice.
  for (int c = 0; c < static_cast<int>(building.ends.size()); ++c) {
    const ConnectorPlan& connector = building.plan.connectors[c];
    for (const ConnectorEnd& end : building.ends[c]) {
      if (end.floor == f)
        page.connectors.push_back(
            {connector.id, ConnectorKindName(connector.kind), end.position, FloorIds(building, c)});
    }
  }
  return page;
}

std::string LegText(const BuildingNetwork& building, const FloorLeg& leg) {
  return building.plan.floors[leg.floor].name + ": walk through " + std::to_string(leg.walk.subareas.size()) +
         " subareas, " + ShortestNumber(leg.walk.cost) + " s";
}

std::string StepText(const BuildingNetwork& building, const ConnectorStep& step) {
  const ConnectorPlan& connector = building.plan.connectors[step.connector];
  return std::string(ConnectorKindName(connector.kind)) + " " + connector.id + " from " +
         building.plan.floors[connector.ends[step.from].floor].id + " to " +
         building.plan.floors[connector.ends[step.to].floor].id + ", " + ShortestNumber(step.seconds) + " s";
}

// Needs picture.floors to be complete already, since each leg adds its path to the scene at its
// floor index. hasRoute is set for a failed route too; its summary then carries the reason and no
// legs follow.
void AddRoute(const BuildingNetwork& building, const BuildingRoute& route, BuildingPicture& picture) {
  picture.hasRoute = true;
  if (route.failure != RouteFailure::None) {
    picture.routeSummary = std::string("No route: ") + RouteFailureText(route.failure) + ".";
    return;
  }
  picture.routeSummary = "Cost: " + ShortestNumber(route.cost) + " s";
  for (std::size_t i = 0; i < route.legs.size(); ++i) {
    const FloorLeg& leg = route.legs[i];
    const std::string& floorId = building.plan.floors[leg.floor].id;
    picture.route.push_back({floorId, LegText(building, leg)});
    SceneRoute drawn;
    drawn.points = leg.walk.path;
    // front() and back() require at least one point in the path of each leg.
    drawn.start = leg.walk.path.front();
    drawn.goal = leg.walk.path.back();
    drawn.subareaIds = leg.walk.subareas;
    picture.floors[leg.floor].scene.routes.push_back(drawn);
    // Connector i follows leg i, so three legs and two connectors read leg, step, leg, step, leg.
    // The step is listed under the floor it leaves.
    if (i < route.connectors.size()) picture.route.push_back({floorId, StepText(building, route.connectors[i])});
  }
}

}  // namespace

std::string BuildingViewPage(const BuildingNetwork& building, const BuildingFloors& floors,
                             const BuildingRoute* route) {
  BuildingPicture picture;
  picture.name = building.plan.name;
  for (int f = 0; f < static_cast<int>(building.floors.size()); ++f)
    picture.floors.push_back(PageFloor(building, floors, f));
  if (route != nullptr) AddRoute(building, *route, picture);
  try {
    return BuildingPage(picture);
  } catch (const std::invalid_argument& e) {
    // Passes the page builder's message on as bad input, so that the command ends with that exit
    // status.
    throw ClientError{kBadInput, e.what()};
  }
}

}  // namespace atlas
