// The route service's answers without an ORB: no network, points that are not finite, both
// searches through a door, and the reasons when there is no path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "paths/navigation_mesh.h"
#include "services/route_service.h"
#include "tests/network/network_fixtures.h"

namespace atlas {
namespace {

RTC::Point2D Point(double x, double y) {
  RTC::Point2D p;
  p.x = x;
  p.y = y;
  return p;
}

// Rooms (0,0)-(4,3) and (4,0)-(8,3), linked across the whole side x = 4.
NavigationMesh TwoRooms() {
  Subarea left = Rectangle(1, 0, 0, 4, 3);
  Subarea right = Rectangle(2, 4, 0, 8, 3);
  LinkPair(left, right, WallSegment(4, 0, 4, 3));
  // 0.25 is the robot radius that the answers report back, and it decides which points are too
  // close to a wall.
  return NavigationMesh::Of(SubareaList(SubareaSequence{left, right}), 0.25);
}

TEST(MakePathAnswer, StatusesAndReasons) {
  const NavigationMesh mesh = TwoRooms();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    const NavigationMesh* mesh;
    RTC::Point2D start;
    RTC::Point2D goal;
    Places::PathStatus status;
  };
  // Together the rooms span x from 0 to 8 and y from 0 to 3, so x = -1 and x = 9 lie outside. 0.1
  // is inside the left room but nearer to the wall x = 0 than the radius of 0.25.
  const Case cases[] = {
      {"no network", nullptr, Point(1, 1), Point(7, 1), Places::PATH_NO_NETWORK},
      {"start not finite", &mesh, Point(nan, 1), Point(7, 1), Places::PATH_BAD_POINT},
      {"goal infinite", &mesh, Point(1, 1), Point(std::numeric_limits<double>::infinity(), 1), Places::PATH_BAD_POINT},
      {"start outside", &mesh, Point(-1, 1), Point(7, 1), Places::PATH_START_OUTSIDE},
      {"goal outside", &mesh, Point(1, 1), Point(9, 1), Places::PATH_GOAL_OUTSIDE},
      {"start at a wall", &mesh, Point(0.1, 1), Point(7, 1), Places::PATH_START_TOO_CLOSE},
  };
  for (const Case& c : cases) {
    for (bool shortest : {true, false}) {
      // The caller owns the answer, so the unique_ptr deletes it. The time 12345 is in
      // milliseconds: 12 whole seconds and 345 left over, which is 345000000 nanoseconds.
      std::unique_ptr<Places::PathAnswer> answer(MakePathAnswer(c.mesh, c.start, c.goal, shortest, 12345));
      EXPECT_EQ(answer->status, c.status) << c.what;
      EXPECT_STRNE(answer->reason.in(), "") << c.what;
      EXPECT_EQ(answer->path.length(), 0u) << c.what;
      EXPECT_EQ(answer->subareas.length(), 0u) << c.what;
      EXPECT_EQ(answer->tm.sec, 12u) << c.what;
      EXPECT_EQ(answer->tm.nsec, 345000000u) << c.what;
    }
  }
}

TEST(MakePathAnswer, BothSearchesWalkStraightThroughTheDoor) {
  const NavigationMesh mesh = TwoRooms();
  for (bool shortest : {true, false}) {
    std::unique_ptr<Places::PathAnswer> answer(MakePathAnswer(&mesh, Point(1, 1), Point(7, 2), shortest, 0));
    ASSERT_EQ(answer->status, Places::PATH_FOUND) << answer->reason.in();
    EXPECT_STREQ(answer->reason.in(), "");
    // The straight line from (1, 1) to (7, 2) crosses x = 4 at y = 1.5, which is 1.5 from either
    // end of the door, so the radius forces no bend and the path is just start and goal. ASSERT
    // ends the test before path[1] is read from a shorter path.
    ASSERT_EQ(answer->path.length(), 2u);
    EXPECT_EQ(answer->path[1].x, 7.0);
    ASSERT_EQ(answer->subareas.length(), 2u);
    EXPECT_EQ(answer->subareas[0], 1);
    EXPECT_EQ(answer->subareas[1], 2);
    EXPECT_DOUBLE_EQ(answer->length, std::hypot(6.0, 1.0));
    // The length is the square root of 37, about 6.083, which at 1.356 per second takes about 4.49
    // seconds.
    EXPECT_DOUBLE_EQ(answer->walkingTime, answer->length / 1.356);
    EXPECT_GT(answer->cost, 0.0);
    EXPECT_EQ(answer->robotRadius, 0.25);
  }
}

}  // namespace
}  // namespace atlas
