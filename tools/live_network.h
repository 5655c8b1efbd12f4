// The spatial network and the map of a running AtlasLoader, read as its peers read them: the
// network from the "AreaInfoService" port (getAreaInfo), the map from the "AbsoluteMapService"
// port (getAbsoluteOGMapConfig, which makes the component reload MapData, then getAbsoluteOGMap
// over the whole image in bands of rows, map_cells.h), and the robot radius and map file from
// the component's active configuration; the rooms from the "RoomService" port, when the
// component has one (a component without it shows no rooms).
//
//   const LiveNetwork live = FetchLiveNetwork(orb, options, 1 << 28);  // throws ClientError
//   const Scene scene = SceneOfRecords(live.areas, live.map, live.metresPerPixel, live.mapName, 0.5);
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "network/area_records.h"
#include "rooms/room_plan.h"
#include "tools/service_client.h"

namespace atlas {

struct LiveNetwork {
  std::vector<AreaRecord> areas;
  cv::Mat map;  // 8-bit grey, 20 or less free, row 0 at the top
  double metresPerPixel = 0.0;
  // The file name of the component's MapData, or the component's name when it has none.
  std::string mapName;
  // The component's RobotSafetyRadius, when its active configuration holds one that is a number.
  std::optional<double> robotRadius;
  RoomPlan rooms;
};

// Throws ClientError when the component cannot be reached, a call fails, or the map service
// holds no usable map image (none, or one of more than `maxMapPixels` pixels).
LiveNetwork FetchLiveNetwork(CORBA::ORB_ptr orb, const ServiceClientOptions& options, std::uint64_t maxMapPixels);

}  // namespace atlas
