/*
 * Converts a room plan's points from the map frame to the world frame, working on its own copy of
 * the plan.
 */
#include "atlas/detail/world_rooms.h"

#include <vector>

namespace atlas::detail {
namespace {

// The second constructor argument is a vector from the start, so both end points are converted and
// then subtracted.
WallSegment SegmentInWorld(const WorldFrame& world, const WallSegment& segment) {
  const Vec2 start = ToWorld(world, segment.start);
  return WallSegment(start, ToWorld(world, segment.End()) - start);
}

}  // namespace

RoomPlan InWorldFrame(const WorldFrame& world, RoomPlan plan) {
  for (Room& room : plan.rooms) {
    for (std::vector<Vec2>& ring : room.outline) {
      for (Vec2& v : ring) v = ToWorld(world, v);
    }
  }
  for (Door& door : plan.doors) {
    door.position = ToWorld(world, door.position);
    for (WallSegment& side : door.sides) side = SegmentInWorld(world, side);
    for (WallSegment& border : door.linkBorders) border = SegmentInWorld(world, border);
  }
  return plan;
}

}  // namespace atlas::detail
