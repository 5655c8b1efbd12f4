// Entrance: a line that releases occupants at random intervals and random places along it.
//
// A countdown timer: built with one interval already drawn, `Tick` reports a release each time
// the countdown reaches 0 or below and rearms it with one further draw, so a single call never
// reports more than one release however much time it is given.
#pragma once

#include "geometry/vec2.h"
#include "geometry/wall_segment.h"

namespace atlas {

class Entrance {
 public:
  int id;
  WallSegment line;
  Vec2 interval;  // x: mean, y: standard deviation of the time between two releases
  double countdown;

  Entrance(int entranceId, const WallSegment& releaseLine, double mean, double deviation);

  // Counts `elapsed` down; true when a release is due (the countdown is then rearmed once).
  bool Tick(double elapsed);
  // A release point: start plus t times direction, t normal around 0.5 with deviation 0.1 and
  // not limited to the line.
  Vec2 SamplePoint() const;
};

}  // namespace atlas
