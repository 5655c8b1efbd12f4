// The page `atlas building --view` writes: the joined building as a BuildingPicture, each floor
// drawn from its records on its map, with its connectors and the route's part on it.
//
//   const std::string html = BuildingViewPage(building, floors, &route);  // route may be null
#pragma once

#include <string>

#include "building/building_route.h"
#include "tools/building_floors.h"

namespace atlas {

// Throws ClientError (bad input) when a floor cannot be drawn.
[[nodiscard]] std::string BuildingViewPage(const BuildingNetwork& building, const BuildingFloors& floors,
                                           const BuildingRoute* route);

}  // namespace atlas
