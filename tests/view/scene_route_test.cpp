// Routes through the midpoints of the borders crossed.
#include "view/scene_route.h"

#include <gtest/gtest.h>

#include "tests/view/scene_fixtures.h"

namespace atlas {
namespace {

struct RouteCase {
  const char* name;
  std::vector<int> ids;
  std::vector<Vec2> points;
};

// Subareas 1 and 2 share two borders and the first one listed wins: (3, 1) to (3, 2), midpoint (3,
// 1.5). A single subarea crosses no border, so its route is just start and goal.
TEST(RouteThroughBorders, RunsFromStartThroughFirstBorderMidpointsToGoal) {
  const Scene scene = SquaresScene();
  const Vec2 start(1.5, 2.0);
  const Vec2 goal(6.5, 2.0);
  const RouteCase cases[] = {
      {"three subareas", {1, 2, 3}, {start, {3, 1.5}, {5, 2}, goal}},
      {"start and goal in one subarea", {2}, {start, goal}},
      {"up and across", {2, 1, 4, 5}, {start, {3, 1.5}, {2, 3}, {3, 4}, goal}},
      {"no subareas", {}, {}},
      {"an unknown id", {1, 7}, {}},
      {"two subareas that are not linked", {1, 3}, {}},
  };
  for (const RouteCase& c : cases) {
    const SceneRoute route = RouteThroughBorders(scene.subareas, c.ids, start, goal);
    // A route that cannot be built has no points at all, not even start and goal, but it still
    // reports the ids, start and goal it was asked for.
    EXPECT_EQ(route.points, c.points) << c.name;
    EXPECT_EQ(route.subareaIds, c.ids) << c.name;
    EXPECT_EQ(route.start, start);
    EXPECT_EQ(route.goal, goal);
  }
}

}  // namespace
}  // namespace atlas
