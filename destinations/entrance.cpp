#include "destinations/entrance.h"

#include "destinations/random.h"

namespace atlas {

Entrance::Entrance(int id, const WallSegment& line, double mean, double deviation)
    : id(id), line(line), interval(mean, deviation), countdown(NormalRandom(interval)) {}

bool Entrance::Tick(double elapsed) {
  countdown -= elapsed;
  if (countdown > 0.0) return false;
  countdown += NormalRandom(interval);
  return true;
}

Vec2 Entrance::SamplePoint() const {
  const double t = NormalRandom(Vec2(0.5, 0.1));
  return line.start + line.direction * t;
}

}  // namespace atlas
