#include "geometry/cut_grid.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace atlas {
namespace {

// Segments on a few shared lines (so that far collinear pairs occur), one reaching outside the
// frame, one of length 0 and a far pair that only rounding makes cross, against a scan of all
// of them with WallSegment::Crosses.
TEST(CutGrid, AnyCrossingAnswersAsAScanWould) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> along(0.0, 50.0), reach(-4.0, 4.0);
  std::uniform_int_distribution<int> line(0, 5);
  auto draw = [&] {
    const int k = line(rng);
    const double x0 = along(rng), x1 = x0 + reach(rng), m = 0.1 * (k - 2);
    if (k == 4) {
      const double y0 = along(rng);
      return WallSegment(x0, y0, x1, y0 + reach(rng));
    }
    // Nearly vertical lines close to the wrap of the angle.
    if (k == 5) return WallSegment(20.0 + 1e-13 * x0, x0, 20.0 - 1e-13 * x1, x1);
    return WallSegment(x0, 3.1 * k + m * x0, x1, 3.1 * k + m * x1);
  };
  std::vector<WallSegment> cuts(400);
  for (WallSegment& s : cuts) s = draw();
  cuts[8] = WallSegment(10, 10, 10, 10);
  // Far apart on one line, yet crossing by the rounded test.
  cuts[9] = WallSegment(17.197337517095992, 9.7872900127579943, 7.3908813090837029, 3.5489553766372963);
  cuts[10] = WallSegment(49.323597907583398, 30.224271392357998, 32.126668107711723, 19.284518995582577);
  ASSERT_TRUE(cuts[9].Crosses(cuts[10]));
  const GridFrame frame = GridFrame::Around(cuts);
  cuts[7] = WallSegment(-100, 5, 100, 6);
  WorkerPool pool;
  ParallelContext parallel(pool, 4);
  parallel.FixGrain(1);
  const CutGrid grid(frame, cuts, parallel);
  EXPECT_TRUE(grid.AnyCrossing(9, [](int n) { return n == 10; }));
  EXPECT_TRUE(grid.AnyCrossing(10, [](int n) { return n == 9; }));
  int crossed = 0;
  for (int m = 0; m < static_cast<int>(cuts.size()); ++m) {
    bool scan = false;
    for (int n = 0; n < static_cast<int>(cuts.size()); ++n) scan = scan || (n != m && cuts[m].Crosses(cuts[n]));
    ASSERT_EQ(grid.AnyCrossing(m, [&](int n) { return n != m && cuts[m].Crosses(cuts[n]); }), scan) << m;
    crossed += scan ? 1 : 0;
  }
  // Both answers occur often.
  EXPECT_GT(crossed, 40);
  EXPECT_LT(crossed, 360);
}

}  // namespace
}  // namespace atlas
