/*
 * Turns network points by the yaw and then shifts them by the origin, singly or through whole area
 * records, and undoes this for single points.
 */
#include "networkio/world_frame.h"

#include <cmath>

namespace atlas {

WorldFrame WorldFrameOf(const MapMetadata& map) { return WorldFrame{map.originX, map.originY, map.originYaw}; }

// cos 0 and sin 0 are exactly 1 and 0, so with yaw 0 both are exact shifts.
Vec2 ToWorld(const WorldFrame& world, const Vec2& point) {
  const double c = std::cos(world.yaw);
  const double s = std::sin(world.yaw);
  return Vec2{world.x + (c * point.x - s * point.y), world.y + (s * point.x + c * point.y)};
}

// Reverses ToWorld's order: the shift comes off before the turn back. With origin (1, 0) and a
// quarter turn, (2, 0) becomes (1, 2); here dx 0 and dy 2 give (2, 0).
Vec2 FromWorld(const WorldFrame& world, const Vec2& point) {
  const double c = std::cos(world.yaw);
  const double s = std::sin(world.yaw);
  const double dx = point.x - world.x;
  const double dy = point.y - world.y;
  return Vec2{c * dx + s * dy, c * dy - s * dx};
}

std::vector<AreaRecord> InWorldFrame(const WorldFrame& world, std::vector<AreaRecord> areas) {
  for (AreaRecord& area : areas) {
    for (Vec2& v : area.vertexes) v = ToWorld(world, v);
    for (LinkRecord& link : area.links) {
      link.p1 = ToWorld(world, link.p1);
      link.p2 = ToWorld(world, link.p2);
    }
  }
  return areas;
}

}  // namespace atlas
