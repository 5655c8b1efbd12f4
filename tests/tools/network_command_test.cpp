// The `atlas walls`, `atlas network` and `atlas route` commands, run as a user runs them: the real
// program on real image and map YAML files in a directory of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/tools/atlas_run.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

using Outcome = AtlasOutcome;

// Drives the program on small drawn maps whose dimensions are known, so that expected coordinates,
// lengths and refusals can be worked out by hand. WriteTwoRooms and its YAML variant make the
// input, Atlas runs a command in the test's folder, and the tests then look at the exit status,
// the streams and the files. Many of them take one run as the reference and require the same bytes
// from another, which relies on the output being repeatable. ExpectConsistentJson and JsonPoints
// read a network's JSON for the tests that look inside it. The expected statuses are 0 for
// success, 1 for no route, 2 for unusable input and 3 for an output that cannot be written.
class AtlasCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { directory = FreshTestFolder("atlas_cli_"); }
  void TearDown() override { fs::remove_all(directory); }

  // Runs `atlas ARGUMENTS` in the test's directory.
  Outcome Atlas(const std::string& arguments) { return RunAtlasIn(directory, ATLAS_PROGRAM, arguments); }

  // Two rooms of 4 m and 5 m at 0.1 m per pixel, joined by a door 2 m high.
  std::string WriteTwoRooms() {
    // Black is free in this image and white is wall. At 0.1 m per pixel the left room spans x 1 to
    // 5, the right one x 6 to 11, both y 1 to 7, and the door x 5 to 6, y 3 to 5. The drawing is
    // symmetric from top to bottom, so these ranges hold whichever way y runs.
    cv::Mat map(80, 120, CV_8UC1, cv::Scalar(255));
    map(cv::Rect(10, 10, 40, 60)).setTo(0);
    map(cv::Rect(60, 10, 50, 60)).setTo(0);
    map(cv::Rect(50, 30, 10, 20)).setTo(0);
    EXPECT_TRUE(cv::imwrite((directory / "rooms.png").string(), map));
    return "rooms.png";
  }

  // The same rooms as map_server reads them (white free) in "rooms_ros.png", and the map YAML
  // "rooms.yaml" naming it, with `fields` after `image`.
  std::string WriteTwoRoomsYaml(const std::string& fields) {
    // Goes through WriteTwoRooms, so rooms.png exists as well afterwards; several tests use it as
    // the plain-image counterpart of the YAML.
    const cv::Mat rooms = cv::imread((directory / WriteTwoRooms()).string(), cv::IMREAD_GRAYSCALE);
    EXPECT_TRUE(cv::imwrite((directory / "rooms_ros.png").string(), 255 - rooms));
    // The fields are appended as they are, so they must hold whole YAML lines. The file is closed
    // at the end of the statement, before a command reads it.
    std::ofstream(directory / "rooms.yaml") << "image: rooms_ros.png\n" << fields;
    return "rooms.yaml";
  }

  fs::path directory;
};

// The JSON holds the network's invariants: links point to listed subareas, which link back
// across the identical border.
void ExpectConsistentJson(const std::string& text) {
  // A failed ASSERT in here leaves this helper but not the test that called it. A missing key
  // makes at() throw, which ends the test.
  const nlohmann::json network = nlohmann::json::parse(text);
  const nlohmann::json& subareas = network.at("subareas");
  ASSERT_FALSE(subareas.empty());
  std::set<int> ids;
  for (const nlohmann::json& s : subareas) ids.insert(s.at("id").get<int>());
  // A set drops duplicates, so equal sizes mean that no id occurs twice.
  EXPECT_EQ(ids.size(), subareas.size());
  for (const nlohmann::json& s : subareas) {
    EXPECT_EQ(s.at("population"), 0);
    EXPECT_GE(s.at("vertexes").size(), 3u);
    for (const nlohmann::json& link : s.at("links")) {
      const int to = link.at("id").get<int>();
      ASSERT_EQ(ids.count(to), 1u) << s.at("id") << " links to missing " << to;
      // Looks in the neighbour's links for one that leads back over a border with the same points
      // in the same order. A neighbour may have several links, so a single match is enough.
      bool paired = false;
      for (const nlohmann::json& other : subareas) {
        if (other.at("id") != to) continue;
        for (const nlohmann::json& back : other.at("links")) {
          paired = paired || (back.at("id") == s.at("id") && back.at("border") == link.at("border"));
        }
      }
      EXPECT_TRUE(paired) << s.at("id") << " -> " << to;
    }
  }
}

TEST_F(AtlasCommandTest, NetworkJsonIsTheSameByteForByteOnEveryRun) {
  const fs::path map = fs::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png";
  if (!fs::exists(map)) GTEST_SKIP() << "the default map " << map << " is not there";
  const Outcome first = Atlas("network '" + map.string() + "' --json first.json");
  ASSERT_EQ(first.status, 0) << first.err;
  const Outcome second = Atlas("network '" + map.string() + "' --json second.json");
  ASSERT_EQ(second.status, 0) << second.err;
  const std::string json = ReadWholeFile(directory / "first.json");
  EXPECT_EQ(json, ReadWholeFile(directory / "second.json"));
  ExpectConsistentJson(json);

  // The positions show the order in which the messages came. A missing text gives the largest
  // possible position, so the two comparisons fail if either of the first two is missing, but
  // would hold if the last one were; that is why the last is checked on its own.
  const size_t constructed = first.err.find("Spatial network is constructed.\n");
  const size_t generated = first.err.find("\nNumber of generated Subareas = ");
  const size_t optimised = first.err.find("Number of optimised Subareas = ");
  EXPECT_LT(constructed, generated);
  EXPECT_LT(generated, optimised);
  EXPECT_NE(optimised, std::string::npos) << first.err;
  EXPECT_TRUE(fs::exists(directory / "atlas.txt"));

  // On standard output the JSON comes alone; the progress moves to standard error.
  const Outcome piped = Atlas("network '" + map.string() + "' --json -");
  ASSERT_EQ(piped.status, 0) << piped.err;
  // Equality with the file's bytes also shows that no progress text is mixed into standard output.
  EXPECT_EQ(piped.out, json);
  EXPECT_NE(piped.err.find("Start Atlas Converter"), std::string::npos);
}

TEST_F(AtlasCommandTest, RouteThroughTheDoorAndARouteOfOneSubareaWithinOneRoom) {
  const std::string map = WriteTwoRooms();
  // The start lies in the left room and the goal in the right one, so the route has to use the
  // door.
  const Outcome through = Atlas("route " + map + " --from 3,4 --to 8.5,4");
  ASSERT_EQ(through.status, 0) << through.err;
  // When the first and the last occurrence are at the same place, the line is not printed twice.
  EXPECT_EQ(through.out.rfind("Route: "), through.out.find("Route: ")) << through.out;
  EXPECT_NE(through.out.find("\nCost: "), std::string::npos) << through.out;
  EXPECT_NE(through.out.find("\nPath: "), std::string::npos) << through.out;

  // One subarea holds both ends: a route of that subarea, the straight walk its cost.
  const Outcome within = Atlas("route " + map + " --from 3,4 --to 3.01,4 --json -");
  ASSERT_EQ(within.status, 0) << within.err;
  const nlohmann::json one = nlohmann::json::parse(within.out);
  EXPECT_EQ(one.at("subareas").size(), 1u) << within.out;
  EXPECT_EQ(one.at("path"), nlohmann::json::parse("[[3, 4], [3.01, 4]]"));
  // The cost is a time: 0.01 m divided by 1.356 is about 0.0074.
  EXPECT_NEAR(one.at("cost").get<double>(), 0.01 / 1.356, 1e-12);

  // The rooms begin 1 m from the image's corner, so (0.2, 0.2) is inside the wall.
  const Outcome outside = Atlas("route " + map + " --from 0.2,0.2 --to 3,4");
  EXPECT_EQ(outside.status, 1);
  EXPECT_NE(outside.out.find("the start lies in no subarea"), std::string::npos) << outside.out;
}

// The JSON of both searches: the path runs from the start to the goal through the door, keeps
// the radius from the walls at its corners, and the shortest is no longer than the route's.
TEST_F(AtlasCommandTest, RouteJsonGivesThePathOfEachSearch) {
  // The straight line between these ends reaches the door at x 5 with y = 1.6 + 3.4 x 4.4 / 8.4,
  // about 3.38. That is less than 0.5 m above the door's lower side at y 3, so both searches must
  // bend there and a path has at least three points.
  const std::string map = WriteTwoRooms();
  const Outcome route = Atlas("route " + map + " --from 1.6,1.6 --to 10,6 --json route.json");
  ASSERT_EQ(route.status, 0) << route.err;
  EXPECT_NE(route.out.find("Route: "), std::string::npos) << route.out;
  const Outcome shortest = Atlas("route " + map + " --from 1.6,1.6 --to 10,6 --shortest --json -");
  ASSERT_EQ(shortest.status, 0) << shortest.err;
  EXPECT_EQ(shortest.out.find("Route: "), std::string::npos) << "the text went to standard error";
  EXPECT_NE(shortest.err.find("Route: "), std::string::npos) << shortest.err;
  // The same checks run on both answers, one read from the file and one from standard output.
  for (const auto& [search, text] :
       {std::pair<std::string, std::string>{"route", ReadWholeFile(directory / "route.json")}, {"shortest", shortest.out}}) {
    const nlohmann::json answer = nlohmann::json::parse(text);
    EXPECT_EQ(answer.at("search"), search);
    EXPECT_GE(answer.at("subareas").size(), 2u) << text;
    const nlohmann::json& path = answer.at("path");
    ASSERT_GE(path.size(), 3u) << text;  // a bend at the door at least
    EXPECT_EQ(path.front(), nlohmann::json::parse("[1.6, 1.6]"));
    EXPECT_EQ(path.back(), nlohmann::json::parse("[10, 6]"));
    // The length is measured again from the path's own points, so the reported length and time
    // have to belong to the path that is reported.
    double length = 0.0;
    for (std::size_t k = 1; k < path.size(); ++k)
      length += std::hypot(path[k][0].get<double>() - path[k - 1][0].get<double>(),
                           path[k][1].get<double>() - path[k - 1][1].get<double>());
    EXPECT_NEAR(answer.at("length").get<double>(), length, 1e-9) << text;
    EXPECT_NEAR(answer.at("time").get<double>(), length / 1.356, 1e-9) << text;
    // The door spans y 3 to 5 at x 5 to 6 (its corners traced a little cut off): inside it the
    // path keeps 0.5 m from its walls, and everywhere it stays in the rooms' free space.
    for (std::size_t k = 1; k + 1 < path.size(); ++k) {
      const double x = path[k][0].get<double>();
      const double y = path[k][1].get<double>();
      // The strip is narrower than the door, which spans x 5 to 6, to stay clear of its rounded
      // corners. Inside it y has to lie between 3 + 0.5 and 5 - 0.5.
      if (x >= 5.2 && x <= 5.8) {
        EXPECT_GE(y, 3.5 - 1e-3) << text;
        EXPECT_LE(y, 4.5 + 1e-3) << text;
      }
      // The outer walls at x 1 and x 11, each moved inwards by the radius of 0.5 m. The loop
      // leaves out the first and last point, which the user chose.
      EXPECT_GE(x, 1.5 - 1e-3) << text;
      EXPECT_LE(x, 10.5 + 1e-3) << text;
    }
  }
  const double routeLength = nlohmann::json::parse(ReadWholeFile(directory / "route.json")).at("length").get<double>();
  // The small allowance covers rounding when both searches find the same path.
  EXPECT_LE(nlohmann::json::parse(shortest.out).at("length").get<double>(), routeLength + 1e-9);

  // No route: the JSON says why, and the status is 1.
  const Outcome none = Atlas("route " + map + " --from 3,4 --to 0.2,0.2 --shortest --json -");
  EXPECT_EQ(none.status, 1);
  const nlohmann::json answer = nlohmann::json::parse(none.out);
  EXPECT_EQ(answer.at("reason"), "the goal lies in no subarea of the network");
  EXPECT_TRUE(answer.at("path").empty());
  // Without a route the length is null and not 0, which could be taken for a route that is already
  // at its goal.
  EXPECT_TRUE(answer.at("length").is_null());
  // An end nearer a wall than the radius: no path for the robot.
  const Outcome close = Atlas("route " + map + " --from 1.2,4 --to 8.5,4 --shortest");
  EXPECT_EQ(close.status, 1);
  EXPECT_NE(close.out.find("the start lies closer to a wall than the robot's radius"), std::string::npos) << close.out;
}

TEST_F(AtlasCommandTest, BadInputGivesOneMessageAndStatusTwo) {
  const std::string map = WriteTwoRooms();
  {
    // The block ends the stream's life, so the file is complete before the first case reads it.
    std::ofstream fake(directory / "fake.png");
    fake << "not an image\n";
  }
  struct Case {
    std::string arguments;
    std::string message;
  };
  // The cases mix files that cannot be read with options that cannot be used. For most of them the
  // name of the file or option is enough; the scale of 1e-200 is above 0 and still refused, so its
  // message is given with the accepted range.
  const Case cases[] = {
      {"network missing.png", "missing.png"},
      {"network fake.png", "cannot read map image \"fake.png\""},
      {"network " + map + " --scale -0.1", "--scale"},
      {"network " + map + " --scale 0", "--scale"},
      {"network " + map + " --scale abc", "--scale"},
      {"network " + map + " --scale 1e-200", "--scale: must be from 1e-60 to 1e+60 metres per pixel, not 1e-200"},
      {"network " + map + " --radius inf", "--radius"},
      {"route " + map + " --from 1 --to 2,2", "--from"},
      {"route " + map + " --from 1,2 --to 2,,2", "--to"},
      {"route " + map + " --from 1,2", "--to"},
      {"route missing.png --from 1,2 --to 2,2", "missing.png"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Atlas(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.arguments << "\n" << outcome.err;
  }
}

// A full disk once cut the wall file short and still exited 0; now every file that cannot be
// written is named, the others are still written, and the status is 3, the one every command
// gives for an output it cannot write (`network --json` once gave 1 where `areas --json` gave 2).
TEST_F(AtlasCommandTest, AFileThatCannotBeWrittenIsNamedAndGivesStatusThree) {
  const std::string map = WriteTwoRooms();
  struct Case {
    const char* name;
    // A folder cannot be opened for writing even by a superuser, whom file permissions would not
    // stop, so the failure does not depend on who runs the test.
    std::string blocked;  // made a folder, so that a file of that name cannot be written
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"WallFile", "atlas.txt", " --json network.json", "cannot write wall file \"atlas.txt\": "},
      {"DebugImage", "Images/0001.png", " --json network.json", "cannot write debug image \"Images/0001.png\": "},
      {"Json", "out.json", " --json out.json", "atlas network: cannot write \"out.json\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left behind. Its run may have written atlas.txt and the images
    // as ordinary files, and a folder cannot be created over a file. An old network.json would
    // also satisfy the check below without having been written by this run.
    fs::remove_all(directory / "Images");
    fs::remove_all(directory / "atlas.txt");
    fs::remove_all(directory / "network.json");
    fs::create_directories(directory / "Images");
    fs::create_directories(directory / c.blocked);
    const Outcome outcome = Atlas("network " + map + c.arguments);
    EXPECT_EQ(outcome.status, 3) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    // With the wall file or a debug image blocked, the JSON must still be complete. In the last
    // case the JSON itself is the blocked output, so there is none to read.
    if (c.blocked != "out.json") ExpectConsistentJson(ReadWholeFile(directory / "network.json"));
    fs::remove_all(directory / c.blocked);
  }
}

// `--json` into a FIFO or through a link once replaced the FIFO or the link by a regular file.
TEST_F(AtlasCommandTest, TheJsonGoesIntoAFifoAndThroughALinkWithoutReplacingThem) {
  const std::string map = WriteTwoRooms();
  // The link's target is given relative to the link's own folder and does not exist yet. The
  // program has to create real.json through the link.
  fs::create_symlink("real.json", directory / "link.json");
  const Outcome linked = Atlas("network " + map + " --json link.json");
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_TRUE(fs::is_symlink(directory / "link.json"));
  ExpectConsistentJson(ReadWholeFile(directory / "real.json"));

  const fs::path fifo = directory / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening the read end without blocking returns at once although there is no writer yet. The
  // program then finds a reader when it opens the FIFO for writing; without one its open would
  // wait.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::atomic<bool> finished{false};
  std::string received;
  // The FIFO is emptied while the program runs. A pipe holds a limited amount, so a longer JSON
  // would leave the program waiting for space and the test waiting for the program.
  std::thread drain([&] {
    char buffer[65536];
    for (;;) {
      // The read gives 0 while there is no writer and -1 while a writer has sent nothing new.
      // Neither of them means the end by itself, so the thread leaves only when the flag is set as
      // well.
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n > 0) {
        received.append(buffer, static_cast<size_t>(n));
      } else if (finished) {
        return;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });
  const Outcome piped = Atlas("network " + map + " --json out.fifo");
  // The flag is set once the program has returned and before the join, which would otherwise wait
  // for ever. The received text is compared after the join, when the thread no longer touches it.
  finished = true;
  drain.join();
  ::close(reader);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(received, ReadWholeFile(directory / "real.json"));
}

// One status for an output that cannot be written, whichever command and whenever it is found.
TEST_F(AtlasCommandTest, EveryCommandGivesStatusThreeForAnOutputItCannotWrite) {
  const std::string map = WriteTwoRooms();
  // The folder nodir is not made, and atlas.txt is made a folder below, so walls, network and
  // route fail even without an output option. The second route stays within one subarea, and
  // finding its answer must not hide the failed wall file.
  const std::string cases[] = {
      "network " + map + " --json nodir/x.json",
      "view " + map + " --svg nodir/x.svg",
      "walls " + map,
      "network " + map,
      "route " + map + " --from 3,4 --to 8.5,4",
      "route " + map + " --from 3,4 --to 3.01,4",
  };
  fs::create_directory(directory / "atlas.txt");  // the wall file cannot be written
  for (const std::string& arguments : cases) {
    const Outcome outcome = Atlas(arguments);
    EXPECT_EQ(outcome.status, 3) << arguments << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find("cannot write"), std::string::npos) << arguments << "\n" << outcome.err;
  }
}

TEST_F(AtlasCommandTest, AMapYamlGivesTheWallsAndNetworkOfItsImageAtItsResolution) {
  const std::string yaml = WriteTwoRoomsYaml("resolution: 0.05\norigin: [10, -20, 0]\n");
  ASSERT_EQ(Atlas("walls rooms.png --scale 0.05").status, 0);
  // The wall file has one fixed name and the next run overwrites it, so the reference text is read
  // here and kept.
  const std::string imageWalls = ReadWholeFile(directory / "atlas.txt");
  ASSERT_EQ(Atlas("network rooms.png --scale 0.05 --json image.json").status, 0);

  const Outcome walls = Atlas("walls " + yaml);
  ASSERT_EQ(walls.status, 0) << walls.err;
  EXPECT_EQ(ReadWholeFile(directory / "atlas.txt"), imageWalls);
  const Outcome network = Atlas("network " + yaml + " --json yaml.json");
  ASSERT_EQ(network.status, 0) << network.err;
  // The YAML has an origin of (10, -20), and its network is still the same bytes as the plain
  // image's: the origin is reported in the console text but does not move the coordinates.
  EXPECT_EQ(ReadWholeFile(directory / "yaml.json"), ReadWholeFile(directory / "image.json"));
  EXPECT_EQ(ReadWholeFile(directory / "atlas.txt"), imageWalls);
  EXPECT_NE(network.out.find("Now Proccessing: map YAML \"rooms.yaml\": 0.05 m per pixel, origin x 10 m, y -20 m, "
                             "yaw 0 rad\nNumber of Generated Lines = "),
            std::string::npos)
      << network.out;
}

TEST_F(AtlasCommandTest, AScaleTypedBesideAMapYamlThatDiffersIsSaidToBeIgnored) {
  const std::string yaml = WriteTwoRoomsYaml("resolution: 0.05\n");
  const std::string ignored = "--scale 0.1 is ignored: the map YAML \"rooms.yaml\" gives 0.05 m per pixel.\n";
  ASSERT_EQ(Atlas("network rooms.png --scale 0.05 --json image.json").status, 0);
  // At 0.05 m per pixel the left room spans x 0.5 to 2.5 and the right one 3 to 5.5, so the
  // route's ends at x 1.5 and 4.25 lie in different rooms. At 0.1 both would fall in the left
  // room, which then spans 1 to 5.
  const struct {
    std::string arguments;
    bool said;
  } cases[] = {
      {"walls rooms.yaml", false},
      {"walls rooms.yaml --scale 0.05", false},
      {"walls rooms.yaml --scale 0.1", true},
      {"network rooms.yaml --json json.json", false},
      {"network rooms.yaml --scale 0.1 --json json.json", true},
      // At 0.05 m per pixel the rooms are half as large as at the default 0.1.
      {"route rooms.yaml --scale 0.1 --from 1.5,2 --to 4.25,2", true},
      {"route rooms.yaml --from 1.5,2 --to 4.25,2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Removed before each run, so a file found afterwards was written by this case. The walls and
    // route cases write none, and the comparison below is left out for them.
    fs::remove(directory / "json.json");
    const Outcome outcome = Atlas(c.arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The note has to open standard error when it is expected. The second check rules out a
    // differently worded note when none is expected.
    EXPECT_EQ(outcome.err.find(ignored) == 0, c.said) << outcome.err;
    EXPECT_EQ(outcome.err.find("is ignored") != std::string::npos, c.said) << outcome.err;
    if (fs::exists(directory / "json.json")) {
      EXPECT_EQ(ReadWholeFile(directory / "json.json"), ReadWholeFile(directory / "image.json"));
    }
  }
}

// The points of a network JSON in file order: every vertex, then every border end, per subarea.
std::vector<std::pair<double, double>> JsonPoints(const std::string& text) {
  // The order of the points matters: two networks are compared point by point by index, so a moved
  // network must list its points as the original does.
  std::vector<std::pair<double, double>> points;
  const nlohmann::json network = nlohmann::json::parse(text);
  for (const nlohmann::json& s : network.at("subareas")) {
    for (const nlohmann::json& v : s.at("vertexes")) points.emplace_back(v[0].get<double>(), v[1].get<double>());
    for (const nlohmann::json& link : s.at("links")) {
      for (const nlohmann::json& end : link.at("border"))
        points.emplace_back(end[0].get<double>(), end[1].get<double>());
    }
  }
  return points;
}

TEST_F(AtlasCommandTest, WorldFrameMovesTheJsonByTheOriginAndTurnsItByItsYaw) {
  WriteTwoRoomsYaml("resolution: 0.1\norigin: [10, -20, 0]\n");
  ASSERT_EQ(Atlas("network rooms.png --json image.json").status, 0);
  ASSERT_EQ(Atlas("network rooms.yaml --json map.json").status, 0);
  const std::string image = ReadWholeFile(directory / "image.json");
  EXPECT_EQ(ReadWholeFile(directory / "map.json"), image) << "by default the network stays in the map frame";
  ASSERT_EQ(Atlas("network rooms.png --world-frame --json plain.json").status, 0);
  EXPECT_EQ(ReadWholeFile(directory / "plain.json"), image) << "a plain image has no origin";

  ASSERT_EQ(Atlas("network rooms.yaml --world-frame --json shifted.json").status, 0);
  // The same image gets a new YAML with a yaw of a quarter turn. The shifted network was made
  // before this, as the file is overwritten.
  std::ofstream(directory / "rooms.yaml")
      << "image: rooms_ros.png\nresolution: 0.1\norigin: [10, -20, 1.5707963267948966]\n";
  ASSERT_EQ(Atlas("network rooms.yaml --world-frame --json turned.json").status, 0);
  const auto points = JsonPoints(image);
  const auto shifted = JsonPoints(ReadWholeFile(directory / "shifted.json"));
  const auto turned = JsonPoints(ReadWholeFile(directory / "turned.json"));
  ASSERT_EQ(shifted.size(), points.size());
  ASSERT_EQ(turned.size(), points.size());
  ASSERT_FALSE(points.empty());
  for (size_t i = 0; i < points.size(); ++i) {
    const auto [x, y] = points[i];
    // Exact equality works here because the expected value is one addition on doubles and the JSON
    // keeps doubles without loss. A turn goes through sine and cosine, which are not exact at this
    // angle, hence the tolerance for the turned points.
    EXPECT_EQ(shifted[i].first, x + 10.0) << i;
    EXPECT_EQ(shifted[i].second, y - 20.0) << i;
    // A quarter turn counter-clockwise takes (x, y) to (-y, x).
    EXPECT_NEAR(turned[i].first, 10.0 - y, 1e-9) << i;
    // For example, the point (3, 4) turns to (-4, 3) and moves to (6, -17).
    EXPECT_NEAR(turned[i].second, -20.0 + x, 1e-9) << i;
  }
}

TEST_F(AtlasCommandTest, RouteWithWorldFrameTakesItsPointsInTheWorld) {
  WriteTwoRoomsYaml("resolution: 0.1\norigin: [10, -20, 0]\n");
  const Outcome map = Atlas("route rooms.yaml --from 3,4 --to 8.5,4");
  ASSERT_EQ(map.status, 0) << map.err;
  // The same two points as above with the origin added: (3, 4) + (10, -20) is (13, -16), and (8.5,
  // 4) becomes (18.5, -16).
  const Outcome world = Atlas("route rooms.yaml --world-frame --from 13,-16 --to 18.5,-16");
  ASSERT_EQ(world.status, 0) << world.err;
  // Cuts off the text before the route, so that just the answers are compared. An output without
  // "Route: " makes substr throw.
  const auto route = [](const std::string& out) { return out.substr(out.find("Route: ")); };
  EXPECT_EQ(route(world.out), route(map.out));
  // Read as world coordinates, (3, 4) is (-7, 24) on the map, far outside the image. The message
  // still gives the numbers as they were typed.
  const Outcome outside = Atlas("route rooms.yaml --world-frame --from 3,4 --to 8.5,4");
  EXPECT_EQ(outside.status, 1);
  EXPECT_NE(outside.out.find("No route from 3,4 to 8.5,4: the start lies in no subarea"), std::string::npos)
      << outside.out;
}

TEST_F(AtlasCommandTest, AMapThatCannotBeUsedGivesOneLineNamingTheFileAndStatusTwo) {
  WriteTwoRoomsYaml("resolution: 0.05\n");  // also rooms.png, 120 x 80 pixels
  std::ofstream(directory / "bad_resolution.yaml") << "image: rooms_ros.png\nresolution: zero\n";
  std::ofstream(directory / "bad_origin.yaml") << "image: rooms_ros.png\nresolution: 0.05\norigin: [0, 0, nan]\n";
  std::ofstream(directory / "no_image.yaml") << "image: gone.pgm\nresolution: 0.05\n";
  // The image has 120 x 80 = 9600 pixels, so a limit of 9599 is the largest that refuses it. The
  // last check of the test shows that 9600 itself is accepted.
  const std::string tooLarge = "image of 120 x 80 pixels is larger than the limit of 9599 pixels";
  const struct {
    std::string arguments;
    std::string line;  // the one line that says what is wrong
  } cases[] = {
      {"walls bad_resolution.yaml",
       "atlas walls: cannot read map YAML \"bad_resolution.yaml\": field \"resolution\": must be a finite number of "
       "metres per pixel above 0, not \"zero\""},
      {"network bad_origin.yaml",
       "Error: cannot read map YAML \"bad_origin.yaml\": field \"origin\": must be three finite numbers [x, y, yaw]; "
       "no spatial network is built."},
      {"route no_image.yaml --from 1,1 --to 2,2",
       "Error: cannot read map YAML \"no_image.yaml\": field \"image\": \"gone.pgm\": no such file; no spatial "
       "network is built."},
      {"walls rooms.png --max-pixels 9599", "atlas walls: cannot read map image \"rooms.png\": " + tooLarge},
      {"network rooms.png --max-pixels 9599",
       "Error: cannot read map image \"rooms.png\": " + tooLarge + "; no spatial network is built."},
      {"route rooms.yaml --max-pixels 9599 --from 1,1 --to 2,2",
       "Error: cannot read map YAML \"rooms.yaml\": field \"image\": \"rooms_ros.png\": " + tooLarge +
           "; no spatial network is built."},
      {"network rooms.png --max-pixels 0", "--max-pixels: must be a whole number of at least 1, not \"0\""},
      {"walls rooms.png --max-pixels -5", "--max-pixels: must be a whole number of at least 1, not \"-5\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = Atlas(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    // A line end is put in front of both texts so that the message must fill a whole line, even
    // when it is the first one.
    EXPECT_NE(("\n" + outcome.err).find("\n" + c.line + "\n"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find(c.line), outcome.err.rfind(c.line)) << "said once";
    // No case may leave a wall file behind. The run that succeeds comes after the loop because it
    // writes one.
    EXPECT_FALSE(fs::exists(directory / "atlas.txt"));
  }
  EXPECT_EQ(Atlas("walls rooms.png --max-pixels 9600").status, 0);
}

// The pipeline takes a radius below 0 as 0 (its own tests pin that); typed on the command line it
// is a slip, refused with the range the option accepts.
TEST_F(AtlasCommandTest, NumbersOutsideTheirRangeAreRefusedWithTheRange) {
  const std::string map = WriteTwoRooms();
  const struct {
    std::string arguments;
    std::string line;
  } cases[] = {
      {"network " + map + " --radius -1", "--radius: must be a finite number of at least 0, not \"-1\""},
      {"route " + map + " --radius -0.5 --from 1,1 --to 2,2",
       "--radius: must be a finite number of at least 0, not \"-0.5\""},
      {"view " + map + " --radius -1 --svg out.svg", "--radius: must be a finite number of at least 0, not \"-1\""},
      {"walls " + map + " --corner-cosine 1.5", "--corner-cosine: must be a number from -1 to 1, not \"1.5\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = Atlas(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(c.line), std::string::npos) << outcome.err;
    // The refusal comes before any work: nothing has been printed on standard output.
    EXPECT_EQ(outcome.out, "");
  }
  // Zero is the lower end of the accepted range and must still work, so the limit is "at least 0"
  // and not "above 0".
  const Outcome zero = Atlas("network " + map + " --radius 0 --json zero.json");
  EXPECT_EQ(zero.status, 0) << zero.err;
}

// A map as a ROS map_server image draws it: unknown grey around, free white, walls one black
// pixel wide. The same rooms as WriteTwoRooms, at 0.1 m per pixel.
std::string WriteRosStyleRooms(const fs::path& directory) {
  cv::Mat map(120, 200, CV_8UC1, cv::Scalar(205));
  // The first pass draws the black frames and the second fills in the free space. In a single pass
  // the frame of a later rectangle would cut across a room already drawn. The door starts one
  // pixel inside the left room and ends one pixel inside the right one, so the white fill opens
  // both frames where they cross it.
  for (const cv::Rect& room : {cv::Rect(30, 30, 40, 60), cv::Rect(80, 30, 50, 60), cv::Rect(69, 50, 12, 20)}) {
    map(cv::Rect(room.x - 1, room.y - 1, room.width + 2, room.height + 2)).setTo(0);
  }
  for (const cv::Rect& room : {cv::Rect(30, 30, 40, 60), cv::Rect(80, 30, 50, 60), cv::Rect(69, 50, 12, 20)}) {
    map(room).setTo(254);
  }
  EXPECT_TRUE(cv::imwrite((directory / "ros_rooms.png").string(), map));
  std::ofstream(directory / "ros_rooms.yaml") << "image: ros_rooms.png\nresolution: 0.1\n";
  return "ros_rooms.png";
}

// The first results a new user sees that once looked like success: each is now a note with the
// option that helps, or a failure with its reason.
TEST_F(AtlasCommandTest, AWhiteFreeImageWithoutItsYamlFailsAndNamesTheYamlAndTheOption) {
  const std::string image = WriteRosStyleRooms(directory);
  // The three commands have to refuse alike. The view command is also given a file for its
  // drawing.
  for (const std::string command : {"network", "walls", "view"}) {
    SCOPED_TRACE(command);
    const Outcome outcome = Atlas(command + " " + image + (command == "view" ? " --svg out.svg" : ""));
    EXPECT_EQ(outcome.status, 2);
    // The expected text stops at the bracket, where a share that depends on the image follows; the
    // check below picks the message up again after that number.
    const std::string line = "atlas " + command + ": \"" + image + "\" reads like a ROS map whose white is free (";
    EXPECT_NE(outcome.err.find(line), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("light): give its map YAML, or --white-free to read light pixels as free\n"),
              std::string::npos)
        << outcome.err;
  }
  const Outcome yaml = Atlas("network ros_rooms.yaml --json yaml.json");
  ASSERT_EQ(yaml.status, 0) << yaml.err;
  const Outcome whiteFree = Atlas("network " + image + " --white-free --json white.json");
  ASSERT_EQ(whiteFree.status, 0) << whiteFree.err;
  // Naming the option and giving the YAML are two ways to the same reading of the image, so the
  // networks must be the same bytes. The check after it makes sure that this is not the equality
  // of two empty networks.
  EXPECT_EQ(ReadWholeFile(directory / "white.json"), ReadWholeFile(directory / "yaml.json"));
  EXPECT_GT(nlohmann::json::parse(ReadWholeFile(directory / "yaml.json")).at("subareas").size(), 1u);
}

TEST_F(AtlasCommandTest, AFreeRegionReachingTheImageEdgeIsToldAndClosedOnRequest) {
  // Free everywhere but one pillar: nothing walls the free region off at the image's sides.
  cv::Mat map(40, 60, CV_8UC1, cv::Scalar(0));
  // A pillar of 1 m by 1 m in a floor of 6 m by 4 m. Its sides are the only place where free and
  // blocked pixels meet inside the image.
  map(cv::Rect(25, 15, 10, 10)).setTo(255);
  ASSERT_TRUE(cv::imwrite((directory / "open.png").string(), map));
  const Outcome open = Atlas("view open.png --svg open.svg");
  EXPECT_EQ(open.status, 2);
  // Two messages are expected: the cause together with the option that helps, and the result, an
  // empty network. The status is 2 and no drawing is written.
  EXPECT_NE(open.err.find("atlas view: the free region of \"open.png\" reaches the image's edge, where no wall is "
                          "traced; --close-border reads the map as if framed by one blocked pixel\n"),
            std::string::npos)
      << open.err;
  EXPECT_NE(open.err.find("atlas view: the spatial network of \"open.png\" is empty"), std::string::npos) << open.err;
  EXPECT_FALSE(fs::exists(directory / "open.svg"));
  const Outcome network = Atlas("network open.png");
  EXPECT_EQ(network.status, 2) << network.err;

  const Outcome closed = Atlas("view open.png --close-border --svg closed.svg");
  ASSERT_EQ(closed.status, 0) << closed.err;
  // With the border closed the free region no longer reaches the edge, so the note has to
  // disappear as well.
  EXPECT_EQ(closed.err, "");
  EXPECT_NE(closed.out.find("\nkept: "), std::string::npos) << closed.out;
}

TEST_F(AtlasCommandTest, ARadiusThatDropsMuchOfTheFloorSaysWhatHalfOfItKeeps) {
  const std::string map = WriteTwoRooms();
  // The door is 2 m wide: a robot of radius 1.5 m does not fit, one of 0.75 m does.
  const Outcome wide = Atlas("view " + map + " --radius 1.5 --svg wide.svg");
  ASSERT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(wide.err.rfind("atlas view: the network keeps only ", 0), 0u) << wide.err;
  const std::string half = "at 0.75 m it keeps ";
  const std::size_t at =
      wide.err.find(" of the free region at radius 1.5 m (narrower passages are not linked); " + half);
  ASSERT_NE(at, std::string::npos) << wide.err;
  // Steps over the words before the second share, so that it begins at the figure itself. The next
  // line takes the text up to the option in brackets, which leaves the share exactly as the
  // program printed it.
  const std::size_t share = at + wide.err.substr(at).find(half) + half.size();
  const std::string halfShare = wide.err.substr(share, wide.err.find(" (--radius 0.75)\n", share) - share);
  // What the note promised is what that radius gives, and it is no longer low.
  const Outcome fits = Atlas("view " + map + " --radius 0.75 --svg fits.svg");
  ASSERT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(fits.err, "");
  // The share is compared as printed text, so the note and the summary have to round it in the
  // same way.
  EXPECT_NE(fits.out.find("\nkept: " + halfShare + " of the free region ("), std::string::npos) << halfShare << "\n"
                                                                                                << fits.out;
}

TEST_F(AtlasCommandTest, ProgressGoesToStandardErrorByStageAndResultsStayOnStandardOutput) {
  const std::string map = WriteTwoRooms();
  const Outcome view = Atlas("view " + map + " --radius 0.3 --svg out.svg --progress");
  ASSERT_EQ(view.status, 0) << view.err;
  // The search for a stage begins where the line of the stage before ended, so the seven lines
  // must come in this order and with the numbers 1/7 to 7/7.
  std::size_t at = 0;
  int stage = 0;
  for (const char* name : {"decode", "trace", "cuts", "triangulation", "collection", "merge", "network"}) {
    ++stage;
    const std::string line = std::string("atlas view: ") + name + " done (" + std::to_string(stage) + "/7) after ";
    const std::size_t found = view.err.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << view.err;
    at = found + line.size();
  }
  EXPECT_NE(view.err.find("\natlas view: built in ", at), std::string::npos) << view.err;
  // Standard output has to begin with the results, and the check after it shows that no progress
  // line went there.
  EXPECT_EQ(view.out.rfind("subareas: ", 0), 0u) << view.out;
  EXPECT_EQ(view.out.find("atlas view:"), std::string::npos) << view.out;

  // The component's console keeps the converter's own marks; the stages after it are added.
  const Outcome network = Atlas("network " + map + " --radius 0.3 --progress --json -");
  ASSERT_EQ(network.status, 0) << network.err;
  EXPECT_EQ(network.err.find("atlas network: trace done"), std::string::npos) << network.err;
  EXPECT_LT(network.err.find("atlas network: cuts done (3/7)"), network.err.find("atlas network: network done (7/7)"));
  // The parse would throw if any progress text had been printed with the JSON.
  EXPECT_GT(nlohmann::json::parse(network.out).at("subareas").size(), 1u);

  const Outcome quiet = Atlas("view " + map + " --radius 0.3 --svg quiet.svg");
  EXPECT_EQ(quiet.err, "") << "no terminal, no --progress";
}

TEST_F(AtlasCommandTest, UnknownCommandNamesTheNearestOneAndVersionGoesToStandardOutput) {
  // The first four are slips of a letter or two. The last shares no letter with any command, and a
  // suggestion is still expected, so a typed word need not come close to a command to get one.
  const struct {
    std::string typed;
    std::string nearest;
  } cases[] = {{"netwrok", "network"}, {"veiw", "view"}, {"wall", "walls"}, {"rout", "route"}, {"xyz", "view"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const Outcome outcome = Atlas(c.typed + " data.png");
    EXPECT_EQ(outcome.status, 2);
    // The whole text is compared, so the file data.png, which does not exist, must not be
    // mentioned: the command's name is judged first.
    EXPECT_EQ(outcome.err, "atlas: unknown command \"" + c.typed + "\"; did you mean \"" + c.nearest +
                               "\"? (atlas --help lists the commands)\n");
    EXPECT_EQ(outcome.out, "");
  }
  const Outcome version = Atlas("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("atlas ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace atlas
