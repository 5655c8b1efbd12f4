// The route service of AtlasLoaderComp in its own process, reached as a planner reaches it:
// through a real omniNames and the reference its "RouteService" port publishes on `connect`.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Places.hh"
#include "tests/component/loader_process.h"

namespace atlas::component_test {
namespace {

RTC::Point2D Point(double x, double y) {
  RTC::Point2D p;
  p.x = x;
  p.y = y;
  return p;
}

class RouteServiceProcess : public AtlasLoaderProcess {
 protected:
  Places::RouteService_ptr RouteService() {
    CORBA::Object_var obj =
        ProvidedObject(orb, rtc, "AtlasLoader0", "RouteService", "port.Places::RouteService.RouteService");
    return Places::RouteService::_narrow(obj);
  }

  // `atlas route MAP --from X,Y --to X,Y [--shortest] --json -` on the same map and radius.
  nlohmann::json AtlasRoute(const std::string& map, const std::string& from, const std::string& to, bool shortest) {
    runtime_test::TempDir toolDir;
    std::vector<std::string> arguments{
        "-c",       kInFolder, toolDir.path(), ATLAS_PROGRAM, "route", map, "--scale", std::to_string(kKnownScale),
        "--radius", "0.5",     "--from",       from,          "--to",  to,  "--json",  "route.json"};
    if (shortest) arguments.push_back("--shortest");
    runtime_test::ChildProcess tool("/bin/sh", arguments, toolDir.path() + "/tool.out");
    EXPECT_EQ(tool.wait(), 0) << tool.output();
    return nlohmann::json::parse(ReadText(toolDir.path() + "/route.json"));
  }
};

void ExpectSameAnswer(const Places::PathAnswer& answer, const nlohmann::json& json) {
  ASSERT_EQ(answer.status, Places::PATH_FOUND) << answer.reason.in();
  ASSERT_EQ(answer.path.length(), json.at("path").size());
  for (CORBA::ULong k = 0; k < answer.path.length(); ++k) {
    EXPECT_EQ(answer.path[k].x, json.at("path")[k][0].get<double>()) << k;
    EXPECT_EQ(answer.path[k].y, json.at("path")[k][1].get<double>()) << k;
  }
  ASSERT_EQ(answer.subareas.length(), json.at("subareas").size());
  for (CORBA::ULong k = 0; k < answer.subareas.length(); ++k)
    EXPECT_EQ(answer.subareas[k], json.at("subareas")[k].get<int>()) << k;
  EXPECT_EQ(answer.length, json.at("length").get<double>());
  EXPECT_EQ(answer.walkingTime, json.at("time").get<double>());
  EXPECT_EQ(answer.cost, json.at("cost").get<double>());
}

TEST_F(RouteServiceProcess, AnswersThePathsOfTheToolWhileActiveAndSaysWhenThereIsNoNetwork) {
  const std::string mapFile = WriteKnownImage(dir);
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(mapFile, kKnownScale)));
  Places::RouteService_var routes = RouteService();
  ASSERT_FALSE(CORBA::is_nil(routes));
  // The first two rooms: from low in the first through the wide door to high in the second.
  const RTC::Point2D start = Point(2, 3);
  const RTC::Point2D goal = Point(10, 12);
  Places::PathAnswer_var inactive = routes->findPath(start, goal);
  EXPECT_EQ(inactive->status, Places::PATH_NO_NETWORK);
  EXPECT_STRNE(inactive->reason.in(), "");
  EXPECT_EQ(inactive->path.length(), 0u);

  Activate();
  Places::PathAnswer_var shortest = routes->findPath(start, goal);
  ASSERT_EQ(shortest->status, Places::PATH_FOUND) << shortest->reason.in();
  EXPECT_STREQ(shortest->reason.in(), "");
  EXPECT_EQ(shortest->robotRadius, 0.5);
  ASSERT_GE(shortest->path.length(), 3u);  // a bend at the door at least
  EXPECT_EQ(shortest->path[0].x, 2.0);
  EXPECT_EQ(shortest->path[shortest->path.length() - 1].y, 12.0);
  EXPECT_GE(shortest->length, std::hypot(8.0, 9.0));
  EXPECT_NEAR(shortest->walkingTime, shortest->length / 1.356, 1e-9);
  ExpectSameAnswer(shortest.in(), AtlasRoute(mapFile, "2,3", "10,12", true));

  Places::PathAnswer_var route = routes->findRoute(start, goal);
  ExpectSameAnswer(route.in(), AtlasRoute(mapFile, "2,3", "10,12", false));
  EXPECT_GE(route->length, shortest->length - 1e-9);

  // The third room is behind a door too narrow for the robot: it is not in the network.
  Places::PathAnswer_var narrow = routes->findPath(start, Point(16, 8));
  EXPECT_EQ(narrow->status, Places::PATH_GOAL_OUTSIDE) << narrow->reason.in();
  Places::PathAnswer_var wall = routes->findRoute(Point(1.2, 3), goal);
  EXPECT_EQ(wall->status, Places::PATH_START_TOO_CLOSE) << wall->reason.in();
  Places::PathAnswer_var bad = routes->findPath(Point(std::numeric_limits<double>::quiet_NaN(), 3), goal);
  EXPECT_EQ(bad->status, Places::PATH_BAD_POINT);
  EXPECT_STREQ(bad->reason.in(), "the start is not a point of finite coordinates");

  Deactivate();
  Places::PathAnswer_var after = routes->findPath(start, goal);
  EXPECT_EQ(after->status, Places::PATH_NO_NETWORK);
  ExpectCleanExitOnSigint();
}

}  // namespace
}  // namespace atlas::component_test
