#include "destinations/random.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace atlas {

namespace {

// The one stream of the process; see the header for why it is shared.
std::uint32_t randomState = 1;

}  // namespace

void SeedRandom(unsigned seed) { randomState = static_cast<std::uint32_t>(seed); }

void Randomize() { SeedRandom(static_cast<unsigned>(static_cast<std::uint32_t>(std::time(nullptr)))); }

int NextRandom() {
  randomState = randomState * 1103515245u + 12345u;
  return static_cast<int>((randomState / 65536u) % 32768u);
}

double NormalRandom(const Vec2& distribution) {
  int first = NextRandom();
  while (first == 0) first = NextRandom();
  const double u1 = first / 32767.0;
  const double u2 = NextRandom() / 32767.0;
  const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  return distribution.x + distribution.y * z;
}

}  // namespace atlas
