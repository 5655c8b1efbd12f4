// The floors of a building file as `atlas building` gets them: each floor's network as area
// records (what `atlas network --json` and `atlas areas --json` write), read from its saved
// network JSON, built from its map by the activation pipeline, or read from the AtlasLoader
// named for it in a name server; and, for the page, its map image. A floor built from its map
// has the rooms and doors the pipeline finds beside the network, a live floor those its component
// serves on its "RoomService" port; a saved network JSON has none.
//
// Offline every floor must be had: a file that cannot be read ends the command (ClientError,
// bad input, naming the floor and the file). Live, a floor whose component is not registered,
// not active, unreachable or serving no network is left out with one line saying so, and the
// rest answers; nothing is kept between commands, so a floor that comes back is read next time.
//
//   const BuildingFloors floors = ReadFloors(plan, {});               // offline
//   const BuildingFloors floors = FetchFloors(orb, "host:2809", plan, {});  // live
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "building/building_network.h"
#include "network/area_records.h"
#include "rooms/room_plan.h"
#include "rtm/RTC.h"

namespace atlas {

struct FloorSource {
  bool available = false;
  std::vector<AreaRecord> areas;  // the kept network, as peers see it
  std::optional<RoomPlan> rooms;  // none from a saved network, or from a component that serves none
  FloorOrigin origin;             // of the floor's map YAML; none for an image
  cv::Mat map;                    // 8-bit grey, 20 or less free; only when maps were asked for
  double metresPerPixel = 0.0;
};

struct BuildingFloors {
  std::vector<FloorSource> floors;   // one per plan floor
  std::vector<std::string> missing;  // one line per floor left out
};

struct FloorReading {
  bool withMaps = false;  // also the map images, for a picture
  std::uint64_t maxMapPixels = std::uint64_t{1} << 28;
};

// Throws ClientError (bad input) for a floor that cannot be read.
[[nodiscard]] BuildingFloors ReadFloors(const BuildingPlan& plan, const FloorReading& reading);
// Throws ClientError (remote failure) only when the name server itself does not answer.
[[nodiscard]] BuildingFloors FetchFloors(CORBA::ORB_ptr orb, const std::string& nameServer, const BuildingPlan& plan,
                                         const FloorReading& reading);

// The inputs JoinFloors takes: each available floor's network made from its records.
std::vector<FloorInput> FloorInputs(const BuildingFloors& floors);

}  // namespace atlas
