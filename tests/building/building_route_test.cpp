#include "building/building_route.h"

#include <gtest/gtest.h>

#include <vector>

#include "paths/navigation_mesh.h"
#include "tests/building/building_fixtures.h"

namespace atlas {
namespace {

constexpr double kSpeed = 1.356;  // walking speed in an empty subarea

std::vector<int> LegFloors(const BuildingRoute& route) {
  std::vector<int> floors;
  for (const FloorLeg& leg : route.legs) floors.push_back(leg.floor);
  return floors;
}

std::vector<int> Connectors(const BuildingRoute& route) {
  std::vector<int> connectors;
  for (const ConnectorStep& step : route.connectors) connectors.push_back(step.connector);
  return connectors;
}

TEST(BuildingRoute, TakesTheLiftToTheFloorOnlyItReaches) {
  const BuildingNetwork building = CorridorBuilding(kThreeFloors);
  const BuildingRouter router(building);
  const BuildingRoute route = router.Route({0, {2, 5}}, {2, {28, 5}});
  ASSERT_EQ(route.failure, RouteFailure::None);
  EXPECT_EQ(LegFloors(route), (std::vector<int>{0, 2}));
  EXPECT_EQ(Connectors(route), (std::vector<int>{1}));
  EXPECT_EQ(route.connectors[0].from, 0);
  EXPECT_EQ(route.connectors[0].to, 2);
  EXPECT_EQ(route.connectors[0].seconds, 35);
  // On g within the lift's room; on f2 from the lift through both borders, as the floor's own
  // route search costs it (the last stretch to the goal undivided by the speed).
  EXPECT_EQ(route.legs[0].walk.subareas, (std::vector<int>{10}));
  EXPECT_DOUBLE_EQ(route.legs[0].walk.cost, 3 / kSpeed);
  EXPECT_EQ(route.legs[1].walk.subareas, (std::vector<int>{10, 11, 12}));
  EXPECT_DOUBLE_EQ(route.legs[1].walk.cost, 5 / kSpeed + 10 / kSpeed + 8);
  ASSERT_EQ(route.legs[1].walk.path.size(), 4u);
  EXPECT_EQ(route.legs[1].walk.path[1].x, 10);
  EXPECT_EQ(route.legs[1].walk.path[2].x, 20);
  EXPECT_DOUBLE_EQ(route.cost, route.legs[0].walk.cost + 35 + route.legs[1].walk.cost);
}

TEST(BuildingRoute, TakesTheCheaperConnectorAndHonoursOneWay) {
  const BuildingNetwork building = CorridorBuilding(kThreeFloors);
  const BuildingRouter router(building);
  // Up from g at x 15: the escalator (30 s) stands there; the stairs (20 s) are 10 m away,
  // the lift (25 s) too.
  const BuildingRoute up = router.Route({0, {15, 5}}, {1, {15, 8}});
  ASSERT_EQ(up.failure, RouteFailure::None);
  EXPECT_EQ(Connectors(up), (std::vector<int>{2}));
  // Down the escalator is not allowed: the stairs are the cheapest way back.
  const BuildingRoute down = router.Route({1, {15, 8}}, {0, {15, 5}});
  ASSERT_EQ(down.failure, RouteFailure::None);
  EXPECT_EQ(Connectors(down), (std::vector<int>{0}));
  EXPECT_EQ(LegFloors(down), (std::vector<int>{1, 0}));
}

TEST(BuildingRoute, StaysOnTheFloorWhenThatIsCheapest) {
  const BuildingNetwork building = CorridorBuilding(kThreeFloors);
  const BuildingRoute route = BuildingRouter(building).Route({1, {2, 5}}, {1, {8, 5}});
  ASSERT_EQ(route.failure, RouteFailure::None);
  EXPECT_TRUE(route.connectors.empty());
  ASSERT_EQ(route.legs.size(), 1u);
  EXPECT_DOUBLE_EQ(route.cost, 6 / kSpeed);
}

TEST(BuildingRoute, SaysWhyThereIsNoRoute) {
  const BuildingNetwork building = CorridorBuilding(kThreeFloors, {1});
  const BuildingRouter router(building);
  const struct {
    FloorPoint start;
    FloorPoint goal;
    RouteFailure failure;
  } cases[] = {
      {{1, {2, 5}}, {0, {2, 5}}, RouteFailure::StartFloorUnavailable},
      {{0, {2, 5}}, {1, {2, 5}}, RouteFailure::GoalFloorUnavailable},
      {{7, {2, 5}}, {1, {2, 5}}, RouteFailure::StartFloorUnavailable},
      {{0, {-2, 5}}, {2, {2, 5}}, RouteFailure::StartOutside},
      {{0, {2, 5}}, {2, {2, 50}}, RouteFailure::GoalOutside},
  };
  for (const auto& c : cases) {
    const BuildingRoute route = router.Route(c.start, c.goal);
    EXPECT_EQ(route.failure, c.failure) << RouteFailureText(c.failure);
    EXPECT_TRUE(route.legs.empty());
  }
  // Without f1 the lift still joins g and f2.
  EXPECT_EQ(router.Route({0, {2, 5}}, {2, {2, 5}}).failure, RouteFailure::None);
}

TEST(BuildingRoute, AFloorReachedByNoConnectorIsUnreachable) {
  const BuildingNetwork building = CorridorBuilding(R"(
building: H
floors: [{id: g, level: 0, network: g.json}, {id: f1, level: 1, network: f1.json}]
)");
  EXPECT_EQ(BuildingRouter(building).Route({0, {2, 5}}, {1, {2, 5}}).failure, RouteFailure::Unreachable);
}

// From the lift's top end to its bottom and on by stairs: two connectors with no walk between
// get a leg of no length on the floor where they meet.
TEST(BuildingRoute, ChangingConnectorsAtOneSpotGivesALegOfNoLength) {
  const BuildingNetwork building = CorridorBuilding(R"(
building: H
floors: [{id: a, level: 0, network: a.json}, {id: b, level: 1, network: b.json}, {id: c, level: 2, network: c.json}]
connectors:
  - {id: up, kind: stairs, time: 5, ends: [{floor: a, at: [5, 5]}, {floor: b, at: [5, 5]}]}
  - {id: on, kind: stairs, time: 5, ends: [{floor: b, at: [5, 5]}, {floor: c, at: [5, 5]}]}
)");
  const BuildingRoute route = BuildingRouter(building).Route({0, {5, 5}}, {2, {5, 5}});
  ASSERT_EQ(route.failure, RouteFailure::None);
  EXPECT_EQ(LegFloors(route), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Connectors(route), (std::vector<int>{0, 1}));
  EXPECT_EQ(route.legs[1].walk.cost, 0);
  EXPECT_DOUBLE_EQ(route.cost, 10);
}

// Every floor walked by the shortest path of a robot of the building's radius (0.5 m): the legs
// are each floor's own shortest paths between where they begin and end, the connectors cost as
// before, and an end nearer a wall than the radius cannot be walked to.
TEST(BuildingRoute, ShortestWalksAreEachFloorsShortestPaths) {
  const BuildingNetwork building = CorridorBuilding(kThreeFloors);
  const BuildingRouter router(building, FloorSearch::Shortest);
  const NavigationMesh mesh = NavigationMesh::Of(Corridor(), 0.5);
  const struct {
    FloorPoint start;
    FloorPoint goal;
    std::vector<int> connectors;
    double seconds;  // the connectors'
  } cases[] = {
      {{0, {2, 5}}, {2, {28, 5}}, {1}, 35},
      {{0, {15, 5}}, {1, {15, 8}}, {2}, 30},
      {{1, {15, 8}}, {0, {15, 5}}, {0}, 20},
      {{1, {2, 2}}, {1, {28, 9}}, {}, 0},
  };
  for (const auto& c : cases) {
    const BuildingRoute route = router.Route(c.start, c.goal);
    ASSERT_EQ(route.failure, RouteFailure::None);
    EXPECT_EQ(Connectors(route), c.connectors);
    ASSERT_EQ(route.legs.size(), c.connectors.size() + 1);
    double walked = 0.0;
    for (const FloorLeg& leg : route.legs) {
      const FloorWalk expected = ShortestWalkOnFloor(mesh, leg.walk.path.front(), leg.walk.path.back());
      ASSERT_TRUE(expected.reachable);
      EXPECT_EQ(leg.walk.subareas, expected.subareas);
      EXPECT_EQ(leg.walk.path, expected.path);
      EXPECT_DOUBLE_EQ(leg.walk.length, expected.length);
      EXPECT_DOUBLE_EQ(leg.walk.cost, expected.cost);
      walked += leg.walk.cost;
    }
    EXPECT_EQ(route.legs.front().walk.path.front(), c.start.point);
    EXPECT_EQ(route.legs.back().walk.path.back(), c.goal.point);
    EXPECT_DOUBLE_EQ(route.cost, walked + c.seconds);
  }
  // Straight along the corridor: one stretch, not the borders' midpoints.
  const BuildingRoute lift = router.Route({0, {2, 5}}, {2, {28, 5}});
  EXPECT_EQ(lift.legs[1].walk.path, (std::vector<Vec2>{{5, 5}, {28, 5}}));
  EXPECT_DOUBLE_EQ(lift.legs[1].walk.length, 23);
  EXPECT_DOUBLE_EQ(lift.legs[1].walk.cost, 23 / kSpeed);
  // A start nearer a wall than the radius: the route search walks it, the robot cannot.
  EXPECT_EQ(BuildingRouter(building).Route({0, {2, 0.2}}, {2, {28, 5}}).failure, RouteFailure::None);
  EXPECT_EQ(router.Route({0, {2, 0.2}}, {2, {28, 5}}).failure, RouteFailure::Unreachable);
}

}  // namespace
}  // namespace atlas
