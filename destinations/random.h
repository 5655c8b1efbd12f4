// The occupant model's random numbers: a small seedable generator of integers 0 to 32767 and
// normal variates drawn from it.
//
// The generator is the classic linear congruential one, so a seed gives the same numbers on
// every platform (the C library's rand() yields 0 to 2^31-1 with glibc, which the divisions by
// 32767 below cannot use). Like srand/rand it is one process-wide stream: every draw of the
// occupant model comes from a single generator seeded once, so that one seed replays a whole
// run; the state lives behind these functions in random.cpp and nowhere else. It has no lock;
// draw from one thread at a time.
#pragma once

#include "geometry/vec2.h"

namespace atlas {

constexpr int kRandomMax = 32767;

// Restarts the stream at `seed`; the same seed gives the same numbers. The stream starts at 1.
void SeedRandom(unsigned seed);
// Seeds the stream from the calendar time in seconds, truncated to 32 bits.
void Randomize();
// The next integer of the stream, from 0 to kRandomMax inclusive.
int NextRandom();

// A normal variate with mean `distribution.x` and standard deviation `distribution.y`, by the
// Box-Muller method on two draws divided by 32767. A first draw of 0 would take the logarithm
// of 0 and give an infinite value, so it is drawn again until it is not 0.
double NormalRandom(const Vec2& distribution);

}  // namespace atlas
