/*
 * Euclidean length, and scaling to unit length by one length taken beforehand.
 */
#include "geometry/vec2.h"

#include <cmath>

namespace atlas {

double Vec2::Length() const { return std::sqrt(x * x + y * y); }

void Vec2::Normalise() {
  const double length = Length();
  if (length != 0.0) {
    x /= length;
    y /= length;
  }
}

}  // namespace atlas
