#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paths/funnel.h"
#include "paths/navigation_mesh.h"
#include "paths/navigation_queries.h"
#include "paths/network_walls.h"
#include "paths/shortest_path.h"
#include "tests/network/network_fixtures.h"

namespace atlas {
namespace {

constexpr double kFreeSpeed = 1.356;

// An L: room A (0,0)-(4,2) and room B (2,2)-(4,6) above its right half, linked across y = 2.
SubareaList Ell(int crowdInB = 0) {
  Subarea a = Rectangle(1, 0, 0, 4, 2);
  Subarea b = Rectangle(2, 2, 2, 4, 6);
  b.population = crowdInB;
  LinkPair(a, b, WallSegment(2, 2, 4, 2));
  return SubareaList(SubareaSequence{a, b});
}

double TotalLength(const std::vector<WallSegment>& walls) {
  double total = 0.0;
  for (const WallSegment& w : walls) total += w.Length();
  return total;
}

double Length(const std::vector<Vec2>& points) {
  double total = 0.0;
  for (std::size_t k = 1; k < points.size(); ++k) total += (points[k] - points[k - 1]).Length();
  return total;
}

TEST(NetworkWalls, AreTheOutlineOfTheUnionNotTheSharedBorders) {
  const std::vector<WallSegment> walls = NetworkWalls(Ell().Subareas());
  EXPECT_DOUBLE_EQ(TotalLength(walls), 20.0);
  for (const WallSegment& w : walls)
    EXPECT_FALSE(w.Midpoint().y == 2.0 && w.Midpoint().x > 2.0)
        << "the link's border is a wall at x " << w.Midpoint().x;
}

TEST(NetworkWalls, ASideAgainstTwoShorterSidesIsShared) {
  // A (0,0)-(2,1) below B (0,1)-(1,2) and C (1,1)-(2,2): A's top is covered by two sides, and
  // the walls are the 2 m square's outline.
  const SubareaSequence subareas{Rectangle(1, 0, 0, 2, 1), Rectangle(2, 0, 1, 1, 2), Rectangle(3, 1, 1, 2, 2)};
  EXPECT_DOUBLE_EQ(TotalLength(NetworkWalls(subareas)), 8.0);
}

TEST(PullString, BendsOnlyAtTheInnerEndsOfTheGates) {
  // Walking up from (1, 1) through the gate at y = 2 from x = 2.3 (on the left) to 3.7.
  const std::vector<Vec2> points = PullString(Vec2(1, 1), {Gate{Vec2(2.3, 2), Vec2(3.7, 2)}}, Vec2(3, 5));
  ASSERT_EQ(points.size(), 3U);
  EXPECT_EQ(points[1], Vec2(2.3, 2));
  const std::vector<Vec2> straight = PullString(Vec2(3, 1), {Gate{Vec2(2.3, 2), Vec2(3.7, 2)}}, Vec2(3, 5));
  EXPECT_EQ(straight.size(), 2U);
}

// Every point of the path, bends and stretches between them, keeps the radius from the walls.
void ExpectClearOfWalls(const NavigationMesh& mesh, const std::vector<Vec2>& points, double radius) {
  for (std::size_t k = 1; k < points.size(); ++k)
    for (int t = 0; t <= 100; ++t) {
      const Vec2 p = points[k - 1] + (points[k] - points[k - 1]) * (t / 100.0);
      EXPECT_GE(DistanceToWall(mesh, p), radius - 1e-3) << "stretch " << k << " at " << p.x << ", " << p.y;
    }
}

TEST(ShortestPath, GoesRoundTheCornerAtTheRadius) {
  const NavigationMesh mesh = NavigationMesh::Of(Ell(), 0.3);
  PathSearch search(mesh);
  const ShortestPath path = search.Find(Vec2(1, 1), Vec2(3, 5));
  ASSERT_EQ(path.status, PathStatus::Found);
  EXPECT_EQ(path.subareas, (std::vector<int>{1, 2}));
  ASSERT_GE(path.points.size(), 3U);
  EXPECT_EQ(path.points.front(), Vec2(1, 1));
  EXPECT_EQ(path.points.back(), Vec2(3, 5));
  // The string pulled tight round the corner (2, 2) at 0.3 m, a little longer where it bends
  // round the circle there rather than touching it once.
  const double tight = std::hypot(1.3, 1.0) + std::hypot(0.7, 3.0);
  EXPECT_GE(path.length, tight - 1e-6);
  EXPECT_LE(path.length, tight * 1.01);
  EXPECT_NEAR(path.length, Length(path.points), 1e-9);
  EXPECT_NEAR(path.time, path.length / kFreeSpeed, 1e-9);
  ExpectClearOfWalls(mesh, path.points, 0.3);
}

TEST(ShortestPath, EachStretchIsWalkedAtItsSubareasSpeed) {
  // Four occupants in B's 8 square metres: half a person per square metre.
  const NavigationMesh mesh = NavigationMesh::Of(Ell(4), 0.3);
  PathSearch search(mesh);
  const ShortestPath path = search.Find(Vec2(3, 1), Vec2(3, 5));
  ASSERT_EQ(path.status, PathStatus::Found);
  EXPECT_DOUBLE_EQ(path.length, 4.0);
  EXPECT_NEAR(path.time, 1.0 / kFreeSpeed + 3.0 / (kFreeSpeed - 0.341 * 0.5), 1e-12);
}

TEST(ShortestPath, TheCheapestOfTwoWaysRoundAPillar) {
  // A ring of four rooms round a pillar (1,1)-(2,2); the way by the right is shorter.
  Subarea bottom = Rectangle(1, 0, 0, 3, 1);
  Subarea right = Rectangle(2, 2, 1, 3, 2);
  Subarea top = Rectangle(3, 0, 2, 3, 3);
  Subarea left = Rectangle(4, 0, 1, 1, 2);
  LinkPair(bottom, right, WallSegment(2, 1, 3, 1));
  LinkPair(right, top, WallSegment(2, 2, 3, 2));
  LinkPair(top, left, WallSegment(0, 2, 1, 2));
  LinkPair(left, bottom, WallSegment(0, 1, 1, 1));
  const NavigationMesh mesh = NavigationMesh::Of(SubareaList(SubareaSequence{bottom, right, top, left}), 0.1);
  PathSearch search(mesh);
  const ShortestPath path = search.Find(Vec2(2.0, 0.5), Vec2(2.0, 2.5));
  ASSERT_EQ(path.status, PathStatus::Found);
  EXPECT_EQ(path.subareas, (std::vector<int>{1, 2, 3}));
  // Round the pillar's right corners (2, 1) and (2, 2) at 0.1 m.
  const double tight = 2.0 * std::hypot(0.1, 0.5) + 1.0;
  EXPECT_GE(path.length, tight - 1e-6);
  EXPECT_LE(path.length, tight * 1.01);
  ExpectClearOfWalls(mesh, path.points, 0.1);
}

// Two rooms share the side x = 2, split at y = 0.5; only the upper edge is long enough to carry
// a link, but the lower one is free space between the same two rooms all the same.
TEST(ShortestPath, CrossesTheWholeSideTwoLinkedRoomsShare) {
  Subarea a(1, {{0, 0}, {2, 0}, {2, 0.5}, {2, 2}, {0, 2}});
  Subarea b(2, {{2, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0.5}});
  LinkPair(a, b, WallSegment(2, 0.5, 2, 2));
  const NavigationMesh mesh = NavigationMesh::Of(SubareaList(SubareaSequence{a, b}), 0.1);
  ASSERT_EQ(mesh.Portals().size(), 1U);
  EXPECT_NEAR(mesh.Portals()[0].border.Length(), 2.0, 1e-12);
  const ShortestPath path = PathSearch(mesh).Find(Vec2(1, 0.3), Vec2(3, 0.3));
  ASSERT_EQ(path.status, PathStatus::Found);
  EXPECT_EQ(path.points, (std::vector<Vec2>{Vec2(1, 0.3), Vec2(3, 0.3)}));
}

TEST(ShortestPath, ClearAnswersWhenThereIsNoPath) {
  struct Case {
    const char* what;
    double radius;
    Vec2 start;
    Vec2 goal;
    PathStatus status;
  };
  const Case cases[] = {
      {"start outside", 0.3, {-1, 1}, {3, 5}, PathStatus::StartOutside},
      {"goal outside", 0.3, {1, 1}, {9, 9}, PathStatus::GoalOutside},
      {"start at a wall", 0.3, {0.1, 1}, {3, 5}, PathStatus::StartTooClose},
      {"goal at a wall", 0.3, {1, 1}, {3.9, 5}, PathStatus::GoalTooClose},
      // The border is 2 m long: a robot of radius 1 does not fit through, but stands in A and B.
      {"border too narrow", 1.0, {1, 1}, {3, 5}, PathStatus::NoPath},
  };
  for (const Case& c : cases) {
    const NavigationMesh mesh = NavigationMesh::Of(Ell(), c.radius);
    PathSearch search(mesh);
    const ShortestPath path = search.Find(c.start, c.goal);
    EXPECT_EQ(path.status, c.status) << c.what;
    EXPECT_TRUE(path.points.empty()) << c.what;
    EXPECT_FALSE(PathStatusText(path.status).empty()) << c.what;
  }
  // Four occupants a square metre in A: no speed left to walk.
  const NavigationMesh crowded = NavigationMesh::Of(SubareaList(SubareaSequence{[] {
                                                      Subarea a = Rectangle(1, 0, 0, 4, 2);
                                                      a.population = 32;
                                                      return a;
                                                    }()}),
                                                    0.3);
  EXPECT_EQ(PathSearch(crowded).Find(Vec2(1, 1), Vec2(1.5, 1.5)).status, PathStatus::StartImpassable);
}

TEST(ShortestPath, StartAndGoalInOneSubareaGiveTheStraightLine) {
  const NavigationMesh mesh = NavigationMesh::Of(Ell(), 0.3);
  PathSearch search(mesh);
  const ShortestPath path = search.Find(Vec2(1, 1), Vec2(3.5, 1.5));
  ASSERT_EQ(path.status, PathStatus::Found);
  EXPECT_EQ(path.subareas, std::vector<int>{1});
  EXPECT_EQ(path.points, (std::vector<Vec2>{Vec2(1, 1), Vec2(3.5, 1.5)}));
  EXPECT_DOUBLE_EQ(path.length, std::hypot(2.5, 0.5));
  EXPECT_DOUBLE_EQ(Length(path.points), path.length);
}

TEST(ShortestPath, AnEmptyNetworkHasNoPath) {
  const NavigationMesh mesh = NavigationMesh::Of(SubareaList(), 0.3);
  EXPECT_EQ(PathSearch(mesh).Find(Vec2(1, 1), Vec2(2, 2)).status, PathStatus::StartOutside);
  EXPECT_EQ(NearestNetworkPoint(mesh, Vec2(1, 1)).subarea, -1);
  EXPECT_TRUE(std::isinf(DistanceToWall(mesh, Vec2(1, 1))));
  EXPECT_FALSE(Raycast(mesh, Vec2(1, 1), Vec2(1, 0), 5).inside);
}

TEST(NavigationQueries, AnswerFromTheWallsAndSubareas) {
  const NavigationMesh mesh = NavigationMesh::Of(Ell(), 0.3);
  EXPECT_EQ(SubareaContaining(mesh, Vec2(3, 5)), 1);
  EXPECT_EQ(SubareaContaining(mesh, Vec2(1, 5)), -1);
  const NetworkPoint outside = NearestNetworkPoint(mesh, Vec2(-1, 1));
  EXPECT_EQ(outside.point, Vec2(0, 1));
  EXPECT_DOUBLE_EQ(outside.distance, 1.0);
  EXPECT_EQ(outside.subarea, 0);
  const NetworkPoint inside = NearestNetworkPoint(mesh, Vec2(3, 3));
  EXPECT_EQ(inside.point, Vec2(3, 3));
  EXPECT_EQ(inside.distance, 0.0);
  EXPECT_DOUBLE_EQ(DistanceToWall(mesh, Vec2(1, 1)), 1.0);
  EXPECT_DOUBLE_EQ(DistanceToWall(mesh, Vec2(3, 2)), 1.0);  // on the link: the walls are 1 m away
  const RayResult east = Raycast(mesh, Vec2(1, 1), Vec2(2, 0), 10);
  EXPECT_TRUE(east.hitWall);
  EXPECT_DOUBLE_EQ(east.distance, 3.0);
  const RayResult north = Raycast(mesh, Vec2(3, 1), Vec2(0, 1), 10);  // through the link into B
  EXPECT_DOUBLE_EQ(north.distance, 5.0);
  const RayResult shortRay = Raycast(mesh, Vec2(3, 1), Vec2(0, 1), 2);
  EXPECT_FALSE(shortRay.hitWall);
  EXPECT_DOUBLE_EQ(shortRay.distance, 2.0);
  EXPECT_EQ(shortRay.end, Vec2(3, 3));
  EXPECT_FALSE(Raycast(mesh, Vec2(1, 5), Vec2(1, 0), 10).inside);
  EXPECT_FALSE(Raycast(mesh, Vec2(1, 1), Vec2(0, 0), 10).inside);
}

}  // namespace
}  // namespace atlas
