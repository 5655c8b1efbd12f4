/*
 * Checks that FitLine returns a, b and c of a*x + b*y + c = 0 with (a, b) of length one, also
 * where no slope exists.
 */
#include "destinations/fit_line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace atlas {
namespace {

TEST(FitLine, Cases) {
  struct Case {
    const char* what;
    std::vector<Vec2> points;
    double a;
    double b;
    double c;
  };
  const double root5 = std::sqrt(5.0);
  // The noisy points have slope 1/5 and intercept 0.2, so -0.2x + y - 0.2 = 0 is divided by
  // sqrt(1.04).
  const Case cases[] = {
      {"y = 2x + 1", {{0, 1}, {1, 3}}, -2 / root5, 1 / root5, -1 / root5},
      {"equal x", {{3, 0}, {3, 5}, {3, -2}}, 1, 0, -3},
      {"one point", {{-2, 7}}, 1, 0, 2},
      {"horizontal", {{0, 4}, {1, 4}, {5, 4}}, 0, 1, -4},
      {"least squares of a noisy line",
       {{0, 0}, {1, 1}, {2, 0}, {3, 1}},
       -0.2 / std::sqrt(1.04),
       1 / std::sqrt(1.04),
       -0.2 / std::sqrt(1.04)},
      {"no points", {}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // An output left unwritten stays NAN and fails the comparison.
    double a = NAN;
    double b = NAN;
    double cc = NAN;
    FitLine(c.points, a, b, cc);
    EXPECT_NEAR(a, c.a, 1e-12) << c.what;
    EXPECT_NEAR(b, c.b, 1e-12) << c.what;
    EXPECT_NEAR(cc, c.c, 1e-12) << c.what;
  }
}

}  // namespace
}  // namespace atlas
