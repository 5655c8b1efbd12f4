// The one-call library against the command line it stands beside: the same network JSON byte
// for byte from a file, from pixels in memory and in a map YAML's world frame, the same one-line
// errors, the same routes, the same rooms, and the network JSON read back.
#include "atlas/atlas.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/vectorize/map_files.h"
#include "tools/rooms_json.h"
#include "tools/route_json.h"
#include "mapio/map_loader.h"
#include "networkio/network_json.h"

namespace atlas {
namespace {

using testing_support::ReadFile;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

// The macro must expand to a string literal, as it is joined to the path at compile time.
const std::string kDefaultMap = ATLAS_SOURCE_DIR "/data/atlas.png";

// A status of -1 stands for a command that did not exit normally; exit codes run from 0 to 255, so
// none can be mistaken for it.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// `atlas ARGUMENTS` in the current directory.
Outcome Atlas(const std::string& arguments) {
  // The arguments reach the shell as they are, so a caller has to quote a file name that may hold
  // spaces. Both output files are overwritten by each run.
  const std::string command = "'" ATLAS_PROGRAM "' " + arguments + " >stdout.txt 2>stderr.txt";
  // std::system returns only when the command has ended, so both files are complete when they are
  // read. Its result is a wait status, not the exit code itself.
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("stdout.txt"), ReadFile("stderr.txt")};
}

// The last line of a command's diagnostics.
std::string LastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Without a line break rfind gives npos, and npos + 1 wraps to 0: the whole text is the last
  // line. For "a\nb\n" the loop leaves "a\nb", the break is at 1 and the result is "b".
  return text.substr(text.rfind('\n') + 1);
}

// The default map as a map YAML of its own, white free after negation, placed and turned.
void WriteDefaultMapYaml(const std::string& file) {
  // The resolution equals the scale that the image reports when built on its own, so the same
  // points in metres serve both maps. The origin has a shift and a turn, so a test that mixes up
  // the two frames cannot pass by chance as it could with an origin of zeros.
  WriteFile(file, "image: " + kDefaultMap + "\nresolution: 0.1\nnegate: 1\norigin: [-12.5, 3.25, 0.4]\n");
}

// The command line's JSON is the reference; the library has to match it once from the file and
// once from the decoded pixels.
TEST(OneCallBuild, GivesTheCommandLinesNetworkJsonFromAFileAndFromItsPixels) {
  ScopedWorkDir dir;
  ASSERT_EQ(Atlas("network '" + kDefaultMap + "' --json cli.json").status, 0);
  const std::string expected = ReadFile("cli.json");
  // Clears what the command may have left, so that the check after the library call sees only the
  // library's own doing. Removing a file that does not exist is no error here.
  std::filesystem::remove("atlas.txt");

  const SpatialNetwork fromFile = BuildNetwork(kDefaultMap);
  EXPECT_EQ(fromFile.areas.size(), 251u);
  EXPECT_EQ(NetworkJson(fromFile), expected);
  EXPECT_FALSE(std::filesystem::exists("atlas.txt")) << "a library call leaves no wall file";

  const LoadedMap map = LoadMap(kDefaultMap);
  // The view points into map.grey, so the map has to outlive the build. The step is the distance
  // between rows in bytes, which can be larger than the column count.
  const GreyPixels pixels{map.grey.data, map.grey.cols, map.grey.rows, static_cast<std::ptrdiff_t>(map.grey.step)};
  const SpatialNetwork fromPixels = BuildNetwork(pixels);
  EXPECT_EQ(NetworkJson(fromPixels), expected);

  const BuildReport& report = fromFile.report;
  EXPECT_EQ(report.keptCount, 251);
  EXPECT_GT(report.generatedCount, report.keptCount);
  // 251.0 makes this a floating-point division; with two integers the share would be cut to 0.
  EXPECT_DOUBLE_EQ(report.keptShare, 251.0 / report.generatedCount);
  EXPECT_EQ(report.scale, 0.1);
  // The seeds are compared by the subarea they fall in. Two seeds outside the network would both
  // give -1 and match, so the next check rules that out.
  EXPECT_EQ(SubareaIdAt(fromFile, report.seed), SubareaIdAt(fromPixels, fromPixels.report.seed));
  EXPECT_NE(SubareaIdAt(fromFile, report.seed), -1) << "the seed lies in the kept network";
  EXPECT_GT(report.wallCount, 0);
  EXPECT_GT(report.totalMs, 0.0);
}

TEST(OneCallBuild, AMapYamlInItsWorldFrameGivesTheCommandLinesJsonAndItsRoutes) {
  ScopedWorkDir dir;
  WriteDefaultMapYaml("map.yaml");
  ASSERT_EQ(Atlas("network map.yaml --world-frame --json cli.json").status, 0);
  BuildOptions options;
  options.worldFrame = true;
  // Contradicts the 0.1 of the YAML on purpose. The command above ran without a scale, so equal
  // JSON shows that the ignored value leaves no trace in the network, only in the report's note.
  options.scale = 0.05;
  const SpatialNetwork world = BuildNetwork("map.yaml", options);
  EXPECT_EQ(NetworkJson(world), ReadFile("cli.json"));
  EXPECT_EQ(world.report.scale, 0.1);
  EXPECT_EQ(world.report.scaleNote, "scale 0.05 is ignored: the map YAML \"map.yaml\" gives 0.1 m per pixel.");

  const SpatialNetwork plain = BuildNetwork("map.yaml");
  EXPECT_EQ(plain.report.scaleNote, "");
  // In metres of the map frame, as the command below runs without --world-frame.
  const Vec2 start(50.2, 10);
  const Vec2 goal(54.5, 20);
  const Outcome cli = Atlas("route map.yaml --from 50.2,10 --to 54.5,20");
  ASSERT_EQ(cli.status, 0) << cli.err;
  const RouteQuery inMap = FindRoute(plain, start, goal);
  ASSERT_TRUE(inMap.problem.empty()) << inMap.problem;
  std::ostringstream ids;
  for (const int id : inMap.subareaIds) ids << ' ' << id;
  // Each id is written with a space before it, so ids 3 and 8 would be looked for as "Route: 3 8"
  // and a line break. The break at the end keeps a longer route with the same beginning from
  // matching.
  EXPECT_NE(cli.out.find("Route:" + ids.str() + "\n"), std::string::npos) << cli.out;

  // The same query with its ends moved into the world frame. Subareas and cost must agree exactly,
  // not just within a tolerance, so the turn may not disturb the search.
  const RouteQuery inWorld = FindRoute(world, ToWorld(world.frame, start), ToWorld(world.frame, goal));
  EXPECT_EQ(inWorld.subareaIds, inMap.subareaIds);
  EXPECT_EQ(inWorld.cost, inMap.cost);
  // The two ends plus one point for each step between consecutive subareas: three subareas give
  // four points.
  ASSERT_EQ(inWorld.points.size(), inMap.subareaIds.size() + 1);
  EXPECT_EQ(inWorld.points.front(), ToWorld(world.frame, start));
  EXPECT_EQ(inWorld.points.back(), ToWorld(world.frame, goal));
  // Each seed is looked up in its own network's frame, and both must fall in the same subarea.
  EXPECT_EQ(SubareaIdAt(world, world.report.seed), SubareaIdAt(plain, plain.report.seed));
}

TEST(OneCallBuild, RoutesThatCannotBeSearchedSayWhy) {
  const SpatialNetwork built = BuildNetwork(kDefaultMap);
  // Negative coordinates lie off this map, whose frame has no turn or shift here.
  const RouteQuery outside = FindRoute(built, {-1, -1}, {50.2, 10});
  EXPECT_TRUE(outside.subareaIds.empty());
  EXPECT_EQ(outside.problem, "the start lies in no subarea of the network");
  EXPECT_EQ(FindRoute(built, {50.2, 10}, {-1, -1}).problem, "the goal lies in no subarea of the network");
  // Equal start and goal are still a route: one subarea and two points that coincide.
  const RouteQuery same = FindRoute(built, {50.2, 10}, {50.2, 10});
  EXPECT_TRUE(same.problem.empty());
  EXPECT_EQ(same.subareaIds.size(), 1u);
  EXPECT_EQ(same.points.size(), 2u);
}

// The shortest path as `atlas route --shortest --json` writes its answer.
// The command line takes the points into the map frame and back for its answer.
std::string ShortestJson(const ShortestPathQuery& path, const WorldFrame& frame, const Vec2& start, const Vec2& goal) {
  RouteAnswer answer;
  answer.search = "shortest";
  // Moving a point into the map frame and back can change its last digits. The JSON is compared
  // byte for byte, so the same round trip has to be made here.
  answer.from = ToWorld(frame, FromWorld(frame, start));
  answer.to = ToWorld(frame, FromWorld(frame, goal));
  answer.subareas = path.subareaIds;
  // For the shortest path the cost is the walking time, so both members get the same value.
  answer.cost = path.time;
  answer.path = path.points;
  answer.length = path.length;
  answer.time = path.time;
  answer.reason = path.problem;
  std::ostringstream text;
  WriteRouteJson(answer, text);
  return text.str();
}

TEST(OneCallShortestPath, IsTheCommandLinesInTheMapAndInTheWorldFrame) {
  ScopedWorkDir dir;
  WriteDefaultMapYaml("map.yaml");
  BuildOptions inWorld;
  inWorld.worldFrame = true;
  // One map without a world frame and one with, each with the flag that makes the command line
  // build the same network.
  const struct {
    std::string map;
    BuildOptions options;
    std::string frameFlag;
  } builds[] = {{kDefaultMap, {}, ""}, {"map.yaml", inWorld, " --world-frame"}};
  // Points are in the map frame and are moved for each build. The point 54.5,20 is one the route
  // search above accepts as a goal; here it is refused as too close, and is tried at both ends to
  // tell the two statuses apart. The fourth from the end to the last rows cover a refused start, a
  // path of under a metre and points off the map.
  const struct {
    Vec2 start;
    Vec2 goal;
    PathStatus status;
  } cases[] = {
      {{50.2, 10}, {54, 19}, PathStatus::Found},
      {{50.2, 10}, {5, 30}, PathStatus::Found},
      {{10, 10}, {50.2, 10}, PathStatus::Found},
      {{50.2, 10}, {54.5, 20}, PathStatus::GoalTooClose},
      {{54.5, 20}, {50.2, 10}, PathStatus::StartTooClose},
      {{50.2, 10}, {50.6, 10.3}, PathStatus::Found},
      {{-1, -1}, {50.2, 10}, PathStatus::StartOutside},
      {{50.2, 10}, {-1, -1}, PathStatus::GoalOutside},
  };
  for (const auto& build : builds) {
    const SpatialNetwork built = BuildNetwork(build.map, build.options);
    const Navigation navigation = NavigationOf(built);
    // The radius NavigationOf uses when it is given none; the expected statuses hold for this
    // value.
    EXPECT_EQ(navigation.mesh.Radius(), 0.5);
    for (const auto& c : cases) {
      // The points are given in the network's frame; the command line's answer is written in it too.
      const Vec2 start = ToWorld(built.frame, c.start);
      const Vec2 goal = ToWorld(built.frame, c.goal);
      // The text has to read back as the very same double, or the command line would search from a
      // slightly different point than the library.
      const std::string from = ShortestNumber(start.x) + "," + ShortestNumber(start.y);
      const std::string to = ShortestNumber(goal.x) + "," + ShortestNumber(goal.y);
      const Outcome cli =
          Atlas("route '" + build.map + "'" + build.frameFlag + " --from=" + from + " --to=" + to + " --shortest --json -");
      // The exit status of the command is not looked at, since some cases are refusals; what it
      // printed is compared for those as well.
      const ShortestPathQuery path = FindShortestPath(navigation, start, goal);
      EXPECT_EQ(path.status, c.status) << build.map << " " << from << " " << to;
      EXPECT_EQ(ShortestJson(path, built.frame, start, goal), cli.out) << build.map << " " << from << " " << to;
      // The reason is empty exactly when a path was found.
      EXPECT_EQ(path.problem.empty(), c.status == PathStatus::Found);
    }
  }
}

// Asks the same questions of a map-frame and a world-frame navigation. A shift and a turn keep ids
// and distances, so ids must be equal, while lengths and positions get a small tolerance for the
// rounding of the turn.
TEST(OneCallNavigation, AnswersInTheFrameOfTheAreas) {
  ScopedWorkDir dir;
  WriteDefaultMapYaml("map.yaml");
  BuildOptions inWorld;
  inWorld.worldFrame = true;
  const SpatialNetwork plain = BuildNetwork("map.yaml");
  const SpatialNetwork world = BuildNetwork("map.yaml", inWorld);
  const Navigation inMap = NavigationOf(plain);
  const Navigation moved = NavigationOf(world);
  // A radius given explicitly, zero included, replaces the default.
  const Navigation point = NavigationOf(plain, 0.0);
  EXPECT_EQ(point.mesh.Radius(), 0.0);

  // Holds at least one point off the map, so the branch for an id of -1 below is exercised too.
  const Vec2 points[] = {{50.2, 10}, {10, 10}, {54.5, 20}, {-1, -1}, {30, 45}, {5, 30}, {45, 30}};
  for (const Vec2& p : points) {
    const Vec2 w = ToWorld(world.frame, p);
    const int id = SubareaIdAt(inMap, p);
    EXPECT_EQ(id, SubareaIdAt(plain, p)) << p.x << "," << p.y;
    EXPECT_EQ(SubareaIdAt(moved, w), id) << p.x << "," << p.y;

    const NearestPoint near = NearestPointOf(inMap, p);
    const NearestPoint nearWorld = NearestPointOf(moved, w);
    EXPECT_EQ(nearWorld.subareaId, near.subareaId);
    EXPECT_NEAR(nearWorld.distance, near.distance, 1e-9);
    EXPECT_NEAR((nearWorld.point - ToWorld(world.frame, near.point)).Length(), 0.0, 1e-9);
    // A point inside a subarea is its own nearest point, exactly and at distance 0. Outside, the
    // reported distance has to be the length from the point to the nearest one.
    if (id >= 0) {
      EXPECT_EQ(near.distance, 0.0);
      EXPECT_EQ(near.point, p);
      EXPECT_EQ(near.subareaId, id);
    } else {
      EXPECT_GT(near.distance, 0.0);
      EXPECT_NEAR((near.point - p).Length(), near.distance, 1e-9);
    }

    const double clear = WallDistanceAt(inMap, p);
    EXPECT_NEAR(WallDistanceAt(moved, w), clear, 1e-9);
    EXPECT_GT(clear, 0.0);

    const RayQuery ray = CastRay(inMap, p, {1, 0}, 20.0);
    // A direction must be turned but not shifted. Taking the difference of two moved points
    // cancels the shift and leaves the turn.
    const RayQuery rayWorld = CastRay(moved, w, ToWorld(world.frame, {1, 0}) - ToWorld(world.frame, {0, 0}), 20.0);
    // A ray counts as inside when its starting point lies in a subarea.
    EXPECT_EQ(ray.inside, id >= 0);
    EXPECT_EQ(rayWorld.inside, ray.inside);
    EXPECT_EQ(rayWorld.hitWall, ray.hitWall);
    EXPECT_NEAR(rayWorld.distance, ray.distance, 1e-9);
    EXPECT_NEAR((rayWorld.end - ToWorld(world.frame, ray.end)).Length(), 0.0, 1e-9);
    if (ray.inside) {
      EXPECT_LE(ray.distance, 20.0);
      // A ray that meets no wall ends at the full 20 m, so a shorter distance and a hit must come
      // together.
      EXPECT_EQ(ray.hitWall, ray.distance < 20.0);
      if (ray.hitWall) {
        // The end of a stopped ray lies on a wall; the tolerance is wider than for the frame
        // comparisons above.
        EXPECT_NEAR(WallDistanceAt(inMap, ray.end), 0.0, 1e-6);
      }
    }
  }
}

std::string RoomsJson(const RoomPlan& plan) {
  std::ostringstream text;
  WriteRoomsJson(plan, text);
  return text.str();
}

// Compares the rooms with the command line's, then checks that they split the subareas among them.
TEST(OneCallRooms, AreTheCommandLinesAndHoldEverySubareaOnce) {
  ScopedWorkDir dir;
  ASSERT_EQ(Atlas("rooms '" + kDefaultMap + "' --json cli.json").status, 0);
  const SpatialNetwork built = BuildNetwork(kDefaultMap);
  EXPECT_EQ(RoomsJson(built.rooms), ReadFile("cli.json"));
  EXPECT_EQ(built.report.roomCount, static_cast<int>(built.rooms.rooms.size()));
  EXPECT_EQ(built.report.doorCount, static_cast<int>(built.rooms.doors.size()));
  EXPECT_GT(built.report.roomCount, 1);
  EXPECT_GT(built.report.doorCount, 0);

  std::size_t listed = 0;
  for (const Room& room : built.rooms.rooms) listed += room.subareas.size();
  // The total equals the number of subareas, and the loop below finds every subarea in its room's
  // list. With distinct ids, a subarea listed twice would push the total above that number, so
  // each is listed once.
  EXPECT_EQ(listed, built.areas.size());
  for (const AreaRecord& area : built.areas) {
    const int number = built.rooms.RoomOf(area.id);
    // Room numbers start at 1, hence the index number - 1 below. The assertion stops the test
    // before a number of 0 could index outside the list.
    ASSERT_GT(number, 0) << "subarea " << area.id << " lies in no room";
    const std::vector<int>& ids = built.rooms.rooms[number - 1].subareas;
    EXPECT_NE(std::find(ids.begin(), ids.end(), area.id), ids.end()) << "subarea " << area.id;
  }
}

// Whether `p` lies inside the closed ring (crossings of a ray to the right).
bool InsideRing(const std::vector<Vec2>& ring, const Vec2& p) {
  bool inside = false;
  // j trails i by one and starts at the last vertex, so the closing edge is tested as well. For an
  // empty ring the loop does not run and the answer is false.
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Vec2& a = ring[i];
    const Vec2& b = ring[j];
    // The first test holds only when the ends lie on different sides of p.y, so the division is
    // never by zero, and a vertex exactly at p.y is counted on one side only. In the square from
    // 0,0 to 2,2 the point 1,1 has edges at x = 2 and x = 0 at its height: only the first is to
    // the right, so one flip gives inside.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

// Needs at least one point. For a convex polygon the mean of the vertexes lies inside it.
Vec2 VertexMean(const std::vector<Vec2>& points) {
  Vec2 sum;
  for (const Vec2& p : points) sum += p;
  return Vec2(sum.x / static_cast<double>(points.size()), sum.y / static_cast<double>(points.size()));
}

TEST(OneCallRooms, InAMapYamlsWorldFrameAreTheMapFramesMovedWithTheSubareas) {
  ScopedWorkDir dir;
  WriteDefaultMapYaml("map.yaml");
  BuildOptions options;
  options.worldFrame = true;
  const SpatialNetwork world = BuildNetwork("map.yaml", options);
  const SpatialNetwork plain = BuildNetwork("map.yaml");
  // Counts are asserted before the loops, as the loops index both plans by the size of one.
  ASSERT_EQ(world.rooms.rooms.size(), plain.rooms.rooms.size());
  ASSERT_EQ(world.rooms.doors.size(), plain.rooms.doors.size());
  for (std::size_t r = 0; r < plain.rooms.rooms.size(); ++r) {
    const Room& moved = world.rooms.rooms[r];
    const Room& room = plain.rooms.rooms[r];
    // Area and subarea ids do not depend on the frame, so they are compared without moving
    // anything.
    EXPECT_EQ(moved.area, room.area);
    EXPECT_EQ(moved.subareas, room.subareas);
    ASSERT_EQ(moved.outline.size(), room.outline.size());
    for (std::size_t ring = 0; ring < room.outline.size(); ++ring) {
      ASSERT_EQ(moved.outline[ring].size(), room.outline[ring].size());
      for (std::size_t v = 0; v < room.outline[ring].size(); ++v)
        EXPECT_EQ(moved.outline[ring][v], ToWorld(world.frame, room.outline[ring][v]));
    }
  }
  for (std::size_t d = 0; d < plain.rooms.doors.size(); ++d) {
    const Door& moved = world.rooms.doors[d];
    const Door& door = plain.rooms.doors[d];
    EXPECT_EQ(moved.position, ToWorld(world.frame, door.position));
    EXPECT_EQ(moved.width, door.width);
    ASSERT_EQ(moved.linkBorders.size(), door.linkBorders.size());
    ASSERT_EQ(moved.sides.size(), door.sides.size());
    for (std::size_t b = 0; b < door.linkBorders.size(); ++b) {
      EXPECT_EQ(moved.linkBorders[b].start, ToWorld(world.frame, door.linkBorders[b].start));
      // The start is compared exactly, but End() is a computed value and may differ in its last
      // digits after the turn.
      EXPECT_NEAR((moved.linkBorders[b].End() - ToWorld(world.frame, door.linkBorders[b].End())).Length(), 0.0, 1e-9);
    }
  }
  // Each subarea's middle lies inside its room's outer ring, both in the world frame.
  for (const AreaRecord& area : world.areas) {
    const Room& room = world.rooms.rooms[world.rooms.RoomOf(area.id) - 1];
    EXPECT_TRUE(InsideRing(room.outline.front(), VertexMean(area.vertexes))) << "subarea " << area.id;
  }
}

// Returns the message instead of throwing it, so that tests can compare whole lines. An exception
// of another type is not caught and fails the test.
std::string ThrownBy(const std::string& map, const BuildOptions& options = {}) {
  try {
    static_cast<void>(BuildNetwork(map, options));
  } catch (const Error& e) {
    return e.what();
  }
  // Matches no expected line, so a build that succeeds shows up as a readable mismatch.
  return "nothing thrown";
}

TEST(OneCallBuild, FailuresThrowTheLineTheCommandLinePrints) {
  ScopedWorkDir dir;
  // A negative resolution makes the YAML itself unusable.
  WriteFile("broken.yaml", "image: map.png\nresolution: -1\n");
  const Outcome cli = Atlas("network broken.yaml");
  EXPECT_EQ(cli.status, 2);
  // Only the last line of the diagnostics is compared, as others may come before it.
  EXPECT_EQ(ThrownBy("broken.yaml"), LastLine(cli.err));

  std::filesystem::create_directory("folder");
  BuildOptions badScale;
  badScale.scale = 0.0;
  // Whole messages are pinned, so changing their wording means changing these lines. The bad scale
  // is tried with a plain image, since a map YAML would replace it with its own.
  const struct {
    std::string map;
    BuildOptions options;
    std::string line;
  } cases[] = {
      {"nothere.png", {}, "Error: cannot read map image \"nothere.png\": no such file; no spatial network is built."},
      {"folder", {}, "Error: cannot read map image \"folder\": is a directory; no spatial network is built."},
      {kDefaultMap, badScale,
       "Error: the map scale must be a finite number of metres per pixel above 0; no spatial network is built."},
  };
  for (const auto& c : cases) EXPECT_EQ(ThrownBy(c.map, c.options), c.line);

  const std::uint8_t pixel = 0;
  // In turn: a single pixel with a scale of 0, no pixel data at all, and rows of 4 pixels said to
  // be only 2 bytes apart. The last has one byte behind its pointer, so it must be refused before
  // the row is read.
  EXPECT_THROW(static_cast<void>(BuildNetwork(GreyPixels{&pixel, 1, 1, 0}, badScale)), Error);
  EXPECT_THROW(static_cast<void>(BuildNetwork(GreyPixels{nullptr, 4, 4, 0})), Error);
  EXPECT_THROW(static_cast<void>(BuildNetwork(GreyPixels{&pixel, 4, 1, 2})), Error);
}

TEST(NetworkJsonFiles, ReadBackGiveTheSameTextAndTheSameRoutes) {
  ScopedWorkDir dir;
  const SpatialNetwork built = BuildNetwork(kDefaultMap);
  SaveNetworkJson(built, "network.json");
  const SpatialNetwork read = LoadNetworkJson("network.json");
  // The file must survive a read and a second write byte for byte, which compares every number in
  // it as text.
  EXPECT_EQ(NetworkJson(read), ReadFile("network.json"));
  // Equal routes show that the links between subareas are read back in a usable form, not just the
  // text.
  EXPECT_EQ(FindRoute(read, {50.2, 10}, {54.5, 20}).subareaIds, FindRoute(built, {50.2, 10}, {54.5, 20}).subareaIds);
  EXPECT_EQ(read.report.keptCount, 0) << "a file carries no report";
  EXPECT_TRUE(read.rooms.rooms.empty() && read.rooms.doors.empty()) << "nor rooms";
  EXPECT_EQ(read.report.roomCount, 0);

  try {
    // The second argument names the source in messages and brings its own quotes, as the expected
    // text shows. The subarea lacks more than one member; the message names the first one missed.
    static_cast<void>(ParseNetworkJson("{\"subareas\": [{\"id\": 1}]}", "\"inline\""));
    ADD_FAILURE() << "a subarea without vertexes was read";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read network JSON \"inline\": subareas[0]: no member \"population\"");
  }
  EXPECT_THROW(static_cast<void>(LoadNetworkJson("nothere.json")), Error);
  try {
    SaveNetworkJson(built, "no/such/folder/network.json");
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const Error& e) {
    // rfind with position 0 looks only at the very beginning, so this is a test for a prefix. The
    // reason after the colon is left open.
    EXPECT_EQ(std::string(e.what()).rfind("cannot write network JSON \"no/such/folder/network.json\": ", 0), 0u);
  }
}

}  // namespace
}  // namespace atlas
