// building_file_fuzz: arbitrary text through ParseBuildingFile, the reader of `atlas building`,
// and a plan it accepts joined and routed over floors that are each one large square subarea.
//
// Input: the building file's bytes, as a file holds them.
//
// Findings: a crash, a sanitizer report, a leak, a hang; an exception other than
// BuildingFileError, or one whose what() is not one line; a plan that breaks what the reader
// promises (floor ids unique, every connector of two or more ends on distinct known floors,
// finite positions and times); a crossing of seconds that are not finite or below 0; a route
// found at a cost that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "building/building_file.h"
#include "building/building_route.h"
#include "fuzz/finding.h"

namespace {

using atlas::fuzz::ReportFinding;

const char* const kTarget = "building_file_fuzz";

void CheckPlan(const atlas::BuildingPlan& plan) {
  std::set<std::string> ids;
  for (const atlas::FloorPlan& floor : plan.floors) {
    if (!ids.insert(floor.id).second) ReportFinding(kTarget, "floor " + floor.id + " read twice");
    if (floor.map.empty() && floor.network.empty()) ReportFinding(kTarget, "a floor with neither map nor network");
  }
  for (const atlas::ConnectorPlan& connector : plan.connectors) {
    if (connector.ends.size() < 2) ReportFinding(kTarget, "a connector of fewer than two ends");
    std::set<int> floors;
    for (const atlas::ConnectorEndPlan& end : connector.ends) {
      if (end.floor < 0 || end.floor >= static_cast<int>(plan.floors.size()))
        ReportFinding(kTarget, "an unknown floor");
      if (!floors.insert(end.floor).second) ReportFinding(kTarget, "a connector meeting one floor twice");
      if (!std::isfinite(end.position.x) || !std::isfinite(end.position.y))
        ReportFinding(kTarget, "a position not finite");
    }
    if (!std::isfinite(connector.secondsPerFloor) || !std::isfinite(connector.wait) || !std::isfinite(connector.speed))
      ReportFinding(kTarget, "a time that is not finite");
  }
}

atlas::SubareaList LargeSquare() {
  const double s = 1e6;
  return atlas::SubareaList({atlas::Subarea(1, std::vector<atlas::Vec2>{{-s, -s}, {s, -s}, {s, s}, {-s, s}})});
}

void JoinAndRoute(atlas::BuildingPlan plan) {
  std::vector<atlas::FloorInput> inputs(plan.floors.size());
  for (atlas::FloorInput& input : inputs) input.network = LargeSquare();
  try {
    const atlas::BuildingNetwork building = atlas::JoinFloors(std::move(plan), std::move(inputs));
    for (const atlas::Crossing& crossing : building.crossings) {
      if (!std::isfinite(crossing.seconds) || crossing.seconds < 0.0) ReportFinding(kTarget, "a crossing's seconds");
    }
    const atlas::BuildingRouter router(building);
    const int last = static_cast<int>(building.floors.size()) - 1;
    const atlas::BuildingRoute route = router.Route({0, {0.0, 0.0}}, {last, {1.0, 1.0}});
    if (route.failure == atlas::RouteFailure::None && !std::isfinite(route.cost))
      ReportFinding(kTarget, "a route of a cost that is not finite");
    if (route.failure == atlas::RouteFailure::None && route.legs.size() != route.connectors.size() + 1)
      ReportFinding(kTarget, "a route whose legs do not alternate with its connectors");
  } catch (const atlas::BuildingFileError& e) {
    // Positions beyond the square lie in no kept subarea.
    if (atlas::fuzz::IsNotOneLine(e.what())) ReportFinding(kTarget, "a join error that is not one line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    atlas::BuildingPlan plan = atlas::ParseBuildingFile(text, "fuzz.yaml");
    CheckPlan(plan);
    JoinAndRoute(std::move(plan));
  } catch (const atlas::BuildingFileError& e) {
    if (atlas::fuzz::IsNotOneLine(e.what())) ReportFinding(kTarget, "an error that is not one line");
  } catch (const std::exception& e) {
    ReportFinding(kTarget, std::string("an exception: ") + e.what());
  }
  return 0;
}
