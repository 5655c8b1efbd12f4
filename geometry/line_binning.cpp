#include "geometry/line_binning.h"

#include <algorithm>
#include <cmath>

namespace atlas {

namespace {

// Bound of the relative rounding of the crossing test's products (a few units in the last place,
// with room to spare).
constexpr double kRounding = 1e-15;
// The bins are this many times wider than the worst case needs.
constexpr double kBinSafety = 10.0;

}  // namespace

// Two segments at least R = registerReach apart can cross by the rounded test only when each
// has an end point within eta = 4 * kRounding * M of the other's line (M bounds the coordinates):
// then the lines differ in angle by at most 2 eta / R, and in offset by at most
// eta * (1 + 3 M / R) + M times that angle.
LineBinning::LineBinning(const GridFrame& frame) {
  registerReach = std::min(kRegisterReach, 0.25 * frame.cellSize);
  const double magnitude = frame.Magnitude() + 1.0;
  const double eta = 4.0 * kRounding * magnitude;
  const double angle = 2.0 * eta / registerReach;
  const double offset = eta * (1.0 + 3.0 * magnitude / registerReach) + magnitude * angle;
  angleBin = kBinSafety * angle;
  offsetBin = kBinSafety * offset;
}

LineBinning::Line LineBinning::LineOf(const WallSegment& s) {
  double angle = std::atan2(s.direction.y, s.direction.x);
  if (angle < 0.0) angle += kPi;
  if (angle >= kPi) angle -= kPi;
  return Line{angle, -std::sin(angle) * s.start.x + std::cos(angle) * s.start.y};
}

// A near line differs by a tenth of a bin at most: only a bin boundary closer than a fifth of a
// bin brings in the neighbour on that side.
LineBinning::Range LineBinning::Nearby(const Line& line) const {
  const double a = line.angle / angleBin, o = line.offset / offsetBin;
  const long long ownA = static_cast<long long>(std::floor(a)), ownO = static_cast<long long>(std::floor(o));
  return Range{a - ownA < 0.2 ? ownA - 1 : ownA, a - ownA > 0.8 ? ownA + 1 : ownA,
               o - ownO < 0.2 ? ownO - 1 : ownO, o - ownO > 0.8 ? ownO + 1 : ownO};
}

long long LineBinning::Key(double value, double width) { return static_cast<long long>(std::floor(value / width)); }

}  // namespace atlas
