/*
 * Draws release times and places from the shared random stream, so the order of calls affects a
 * replayed run.
 */
#include "destinations/entrance.h"

#include "destinations/random.h"

namespace atlas {

// The countdown's initialiser reads interval, so interval must stay declared before it.
Entrance::Entrance(int entranceId, const WallSegment& releaseLine, double mean, double deviation)
    : id(entranceId), line(releaseLine), interval(mean, deviation), countdown(NormalRandom(interval)) {}

bool Entrance::Tick(double elapsed) {
  countdown -= elapsed;
  if (countdown > 0.0) return false;
  // Adding keeps the overshoot: 0.2 less 0.5 is -0.3, and a draw of 2 gives 1.7.
  countdown += NormalRandom(interval);
  return true;
}

Vec2 Entrance::SamplePoint() const {
  const double t = NormalRandom(Vec2(0.5, 0.1));
  return line.start + line.direction * t;
}

}  // namespace atlas
