/*
 * Builds the joined network in two steps: JoinFloors moves the inputs into the floor list, then
 * PlaceEnd finds the subarea under each connector end, and pairs of placed ends become crossings
 * costed by CrossingSeconds. Connectors, ends and floors refer to each other by index, so the
 * lists must keep the plan's order.
 */
#include "building/building_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "building/building_file.h"

namespace atlas {
namespace {

std::string PointText(const Vec2& p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
  return text;
}

ConnectorEnd PlaceEnd(const BuildingPlan& plan, const std::vector<FloorNetwork>& floors, int connector, int end) {
  const ConnectorEndPlan& given = plan.connectors[connector].ends[end];
  const FloorNetwork& floor = floors[given.floor];
  ConnectorEnd placed;
  placed.floor = given.floor;
  placed.position = given.world ? MapPointOf(floor.origin, given.position) : given.position;
  // The end keeps its map-frame position but its subarea stays -1, which JoinFloors takes as the
  // sign to skip it.
  if (!floor.available) return placed;
  placed.subareaIndex = floor.network.IndexAt(placed.position.x, placed.position.y);
  if (placed.subareaIndex < 0) {
    const std::string frame = given.world ? " (world " + PointText(given.position) + ")" : std::string();
    throw BuildingFileError("building file \"" + plan.file + "\": connector \"" + plan.connectors[connector].id +
                            "\": its end on floor \"" + plan.floors[given.floor].id + "\" at " +
                            PointText(placed.position) + frame + " lies in no kept subarea");
  }
  placed.subareaId = floor.network.Subareas()[placed.subareaIndex].Id();
  return placed;
}

}  // namespace

// Undoes the origin's shift, then turns by -yaw. With the origin at (1, 2) and a yaw of 90
// degrees, the world point (1, 5) gives dx = 0, dy = 3 and the map point (3, 0).
Vec2 MapPointOf(const FloorOrigin& origin, const Vec2& p) {
  const double dx = p.x - origin.x;
  const double dy = p.y - origin.y;
  const double c = std::cos(origin.yaw);
  const double s = std::sin(origin.yaw);
  return {c * dx + s * dy, -s * dx + c * dy};
}

std::string BuildingSubareaName(const BuildingNetwork& building, int floor, int subareaId) {
  return building.plan.floors[floor].id + "/" + std::to_string(subareaId);
}

double CrossingSeconds(const BuildingPlan& plan, int connector, int from, int to) {
  const ConnectorPlan& c = plan.connectors[connector];
  const FloorPlan& a = plan.floors[c.ends[from].floor];
  const FloorPlan& b = plan.floors[c.ends[to].floor];
  if (c.bySpeed) return c.wait + std::fabs(a.elevation - b.elevation) / c.speed;
  // Floors on the same level still count as one crossed. From level 0 to 2 with 20 seconds per
  // floor and a wait of 5, the result is 5 + 2 * 20 = 45.
  const int crossed = std::max(1, std::abs(a.level - b.level));
  return c.wait + crossed * c.secondsPerFloor;
}

BuildingNetwork JoinFloors(BuildingPlan plan, std::vector<FloorInput> inputs) {
  // PlaceEnd indexes the floors by the plan's floor numbers, so a shorter list would be read past
  // its end.
  if (inputs.size() != plan.floors.size()) throw std::invalid_argument("JoinFloors: one input per floor is needed");
  BuildingNetwork building;
  for (FloorInput& input : inputs) {
    FloorNetwork floor;
    floor.available = input.network.has_value();
    if (floor.available) {
      floor.network = std::move(*input.network);
      floor.rooms = std::move(input.rooms);
    }
    floor.origin = input.origin;
    building.floors.push_back(std::move(floor));
  }
  for (int c = 0; c < static_cast<int>(plan.connectors.size()); ++c) {
    std::vector<ConnectorEnd> ends;
    for (int e = 0; e < static_cast<int>(plan.connectors[c].ends.size()); ++e)
      ends.push_back(PlaceEnd(plan, building.floors, c, e));
    for (int from = 0; from < static_cast<int>(ends.size()); ++from) {
      for (int to = 0; to < static_cast<int>(ends.size()); ++to) {
        // Three ends give six crossings, or 0-1, 0-2 and 1-2 when one way.
        if (from == to || (plan.connectors[c].oneWay && to < from)) continue;
        if (ends[from].subareaIndex < 0 || ends[to].subareaIndex < 0) continue;
        building.crossings.push_back({c, from, to, CrossingSeconds(plan, c, from, to)});
      }
    }
    // Pushed even when no crossing came of it, so that ends[c] belongs to connector c.
    building.ends.push_back(std::move(ends));
  }
  // Moved last, because the loops above still read `plan`.
  building.plan = std::move(plan);
  return building;
}

}  // namespace atlas
