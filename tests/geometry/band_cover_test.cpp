#include "geometry/band_cover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <utility>

namespace atlas {
namespace {

// The widening the cut pass gives a wall's band.
double Widening(const WallSegment& wall) { return 3.0 * 1e-7 / wall.Length() + 1e-6; }

// Whether the exact tests reject the cut from p onto `wall` for one of the reasons a cover
// claims: not square, crossing one of the hiding walls, or running through the joint point.
bool RejectedByCover(const WallSegment& wall, const Vec2& p, const WallSegment& a, const WallSegment& b,
                     const Vec2& joint) {
  const WallSegment cut = wall.ShortestConnection(p.x, p.y, 0.0);
  if (std::fabs(cut.direction.Dot(wall.direction.x, wall.direction.y)) > 1e-7) return true;
  if (cut.Crosses(a) || cut.Crosses(b)) return true;
  return cut.ShortestConnection(joint.x, joint.y, 0.0).Length() < 1e-6 && joint != cut.End();
}

TEST(BandCover, AWallAcrossTheBandHidesWhatLiesBeyondIt) {
  const WallSegment wall(0, 0, 2, 0);
  BandCover cover;
  cover.Reset(wall, Widening(wall), 1);
  cover.AddWall(WallSegment(-1, 1, 3, 1), false, false);
  EXPECT_TRUE(cover.Hides(cover.Local(Vec2(1, 3))));
  EXPECT_FALSE(cover.Hides(cover.Local(Vec2(1, 0.5))));
  EXPECT_TRUE(cover.HidesAllFrom(2.0));
  // The other side sees nothing of it.
  cover.Reset(wall, Widening(wall), -1);
  cover.AddWall(WallSegment(-1, 1, 3, 1), false, false);
  EXPECT_FALSE(cover.Hides(cover.Local(Vec2(1, -3))));
  EXPECT_FALSE(cover.HidesAllFrom(2.0));
}

TEST(BandCover, TwoWallsHideTheBandWholeOnlyWhenTheyMeetAtAGraphPoint) {
  const WallSegment wall(0, 0, 2, 0);
  const WallSegment left(-1, 1, 1, 1.2), right(1, 1.2, 3, 1);
  for (bool joined : {false, true}) {
    BandCover cover;
    cover.Reset(wall, Widening(wall), 1);
    cover.AddWall(left, false, joined);
    cover.AddWall(right, joined, false);
    EXPECT_EQ(cover.HidesAllFrom(2.0), joined);
    EXPECT_EQ(cover.Hides(cover.Local(Vec2(1, 3))), joined);
    EXPECT_TRUE(cover.Hides(cover.Local(Vec2(0.5, 3))));
  }
}

// The walk skips the hidden parts of a slab: outside the open parts every point is hidden.
TEST(BandCover, OpenPartsLeaveOutOnlyWhatIsHidden) {
  const WallSegment wall(0, 0, 4, 0);
  BandCover cover;
  cover.Reset(wall, Widening(wall), 1);
  cover.AddWall(WallSegment(1, 1, 2.5, 1.1), false, false);
  EXPECT_FALSE(cover.HidesAllFrom(2.0));
  std::vector<std::pair<double, double>> parts;
  cover.ForEachOpenPart([&](double low, double high) { parts.emplace_back(low, high); });
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts.front().first, -Widening(wall));
  EXPECT_EQ(parts.back().second, 4.0 + Widening(wall));
  for (double u = 0.0; u <= 4.0; u += 0.01) {
    bool open = false;
    for (const auto& [low, high] : parts) open = open || (u >= low && u <= high);
    if (!open) {
      EXPECT_TRUE(cover.Hides(Vec2(u, 2.0))) << u;
    }
  }
  EXPECT_FALSE(cover.Hides(Vec2(0.5, 2.0)));
  // Before any shade counts, the whole band is one open part.
  cover.Reset(wall, Widening(wall), 1);
  parts.clear();
  cover.ForEachOpenPart([&](double low, double high) { parts.emplace_back(low, high); });
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts.front(), std::make_pair(-Widening(wall), 4.0 + Widening(wall)));
}

TEST(BandCover, SteepOrNearOrShortWallsHideNothing) {
  const WallSegment wall(0, 0, 2, 0);
  const WallSegment cases[] = {WallSegment(0.9, 1, 1.1, 3), WallSegment(-1, 1e-6, 3, 1e-6), WallSegment(0.9, 1, 0.9, 1)};
  for (const WallSegment& other : cases) {
    BandCover cover;
    cover.Reset(wall, Widening(wall), 1);
    cover.AddWall(other, true, true);
    EXPECT_FALSE(cover.Hides(cover.Local(Vec2(0.9, 5))));
    EXPECT_FALSE(cover.HidesAllFrom(10.0));
  }
}

// Random walls, hiding chains close to the margins and points close to the shade edges: every
// hidden point's cut is rejected by the exact tests, and HidesAllFrom only answers yes when
// every point beyond is hidden.
TEST(BandCover, HiddenCutsFailTheExactTests) {
  std::mt19937 rng(7);
  auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); };
  int hidden = 0;
  for (int round = 0; round < 20000; ++round) {
    const double length = std::exp(uniform(std::log(1e-3), std::log(5.0)));
    const double angle = uniform(0.0, 6.3);
    const Vec2 start(uniform(-50, 50), uniform(-50, 50));
    const WallSegment wall(start, Vec2(std::cos(angle), std::sin(angle)) * length);
    const int side = round % 2 == 0 ? 1 : -1;
    const Vec2 unit = wall.direction / length, normal = Vec2(-unit.y, unit.x) * static_cast<double>(side);
    auto at = [&](double u, double v) { return wall.start + unit * u + normal * v; };
    // A chain of two walls over the band, meeting at `joint`, at heights from just past the
    // least clearance to a few wall lengths.
    const double scale = round % 3 == 0 ? 1e-4 : length;
    const double ju = uniform(-0.2, 1.2) * length, jv = uniform(0.0, 2.0) * scale;
    const Vec2 joint = at(ju, jv);
    const Vec2 near = at(ju - uniform(0.0, 2.0) * length, jv + uniform(-1.0, 1.0) * scale);
    const WallSegment first(near, joint - near);
    const Vec2 far = at(ju + uniform(0.0, 2.0) * length, jv + uniform(-1.0, 1.0) * scale);
    const WallSegment second(joint, far - joint);
    BandCover cover;
    cover.Reset(wall, Widening(wall), side);
    cover.AddWall(first, false, true);
    cover.AddWall(second, true, false);
    for (int k = 0; k < 20; ++k) {
      // Right above the joint, beside it, or anywhere.
      const double u = k % 4 == 0 ? ju : k % 4 == 1 ? ju + uniform(-1e-5, 1e-5) : uniform(-0.1, 1.1) * length;
      const double v = uniform(0.0, 4.0) * scale;
      const Vec2 p = at(u, v);
      const Vec2 local = cover.Local(p);
      if (cover.Hides(local)) {
        ++hidden;
        EXPECT_TRUE(RejectedByCover(wall, p, first, second, joint)) << "round " << round << " point " << k;
      }
      // Asked on a copy, since the heights asked of one cover must not decrease.
      BandCover copy = cover;
      if (local.x >= -Widening(wall) && local.x <= length + Widening(wall) && copy.HidesAllFrom(local.y)) {
        EXPECT_TRUE(cover.Hides(local)) << "round " << round << " point " << k;
      }
    }
  }
  EXPECT_GT(hidden, 10000);
}

}  // namespace
}  // namespace atlas
