// RoomLabels: a label image of the rooms, the map image's size.
//
// A pixel (column c, row r) holds the number of the room whose outline holds its centre
// ((c + 0.5) scale, (rows - r - 0.5) scale) in the map frame, 0 when no room does. The outline is
// the boundary of the room's pieces, so this is the room whose pieces cover the centre; a centre
// exactly on a border between two rooms goes to one of them.
#pragma once

#include <opencv2/core.hpp>

#include "rooms/room_plan.h"

namespace atlas {

// CV_16U of `size` at `scale` metres per pixel; room numbers above 65535 saturate.
[[nodiscard]] cv::Mat RoomLabels(const RoomPlan& plan, cv::Size size, double scale);

}  // namespace atlas
