/*
 * Fits the line in one pass over the points, from sums alone.
 */
#include "destinations/fit_line.h"

#include <cmath>

namespace atlas {

void FitLine(const std::vector<Vec2>& points, double& a, double& b, double& c) {
  const double n = static_cast<double>(points.size());
  double sumX = 0.0;
  double sumY = 0.0;
  double sumXX = 0.0;
  double sumXY = 0.0;
  for (const Vec2& p : points) {
    sumX += p.x;
    sumY += p.y;
    sumXX += p.x * p.x;
    sumXY += p.x * p.y;
  }
  // This is n squared times the variance of x, so it is 0 when x has no spread.
  const double den = n * sumXX - sumX * sumX;
  if (den == 0.0) {
    a = 1.0;
    b = 0.0;
  } else {
    // For (0, 1) and (1, 3) den is 1 and the slope (2 * 3 - 1 * 4) / 1 = 2, so b is about 0.447, a
    // -0.894 and c -0.447: the line y = 2x + 1.
    const double slope = (n * sumXY - sumX * sumY) / den;
    b = 1.0 / std::sqrt(slope * slope + 1.0);
    a = -slope * b;
  }
  c = points.empty() ? 0.0 : -(sumX * a + sumY * b) / n;
}

}  // namespace atlas
