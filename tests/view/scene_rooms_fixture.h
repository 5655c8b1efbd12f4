// The squares scene of scene_fixtures.h with two rooms: room 1 holds subareas 1 and 4, room 2
// subareas 2, 3 and 5 (a corridor), joined by door 1 on the border x = 3 between 1 and 2.
#pragma once

#include "tests/view/scene_fixtures.h"

namespace atlas {

inline Scene RoomsScene() {
  Scene scene = SquaresScene();
  scene.rooms.push_back({1, false, 8.0, {{{1, 1}, {3, 1}, {3, 5}, {1, 5}}}, {1, 4}, {1}});
  scene.rooms.push_back({2, true, 12.0, {{{3, 1}, {7, 1}, {7, 3}, {5, 3}, {5, 5}, {3, 5}}}, {2, 3, 5}, {1}});
  scene.doors.push_back({1, 1, 2, Vec2(3.0, 2.0), 0.9});
  return scene;
}

}  // namespace atlas
