// The world frame of a map YAML: the network's coordinates moved by the map's origin.
//
// The network is in metres from the image's bottom-left corner, y up (the frame every peer
// reads). A map YAML's `origin` [x, y, yaw] is the pose of that corner in the world, as
// map_server gives it: a point p of the network lies at origin + R(yaw) p in the world, R turning
// counter-clockwise. With yaw 0 that is the plain shift by (x, y). A plain image has no origin,
// so its world frame is the network's own.
//
//   const WorldFrame world = WorldFrameOf(result.report.map);
//   WriteNetworkJson(InWorldFrame(world, AreaRecordsOf(network)), std::cout);
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "network/area_records.h"
#include "mapio/map_metadata.h"

namespace atlas {

struct WorldFrame {
  double x = 0.0;  // metres
  double y = 0.0;
  double yaw = 0.0;  // radians, counter-clockwise
};

WorldFrame WorldFrameOf(const MapMetadata& map);

// A network point in the world, and back.
Vec2 ToWorld(const WorldFrame& world, const Vec2& point);
Vec2 FromWorld(const WorldFrame& world, const Vec2& point);

// The records with every vertex and border point in the world frame.
std::vector<AreaRecord> InWorldFrame(const WorldFrame& world, std::vector<AreaRecord> areas);

}  // namespace atlas
