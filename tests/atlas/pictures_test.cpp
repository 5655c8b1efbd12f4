// Pictures of a library-built network: over a network read back from JSON they are the very
// files `atlas view NETWORK.json --map MAP` writes; over a network built here they add the seed
// and the routes asked for; what cannot be drawn is one line.
#include "atlas/pictures.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/vectorize/map_files.h"

namespace atlas {
namespace {

using testing_support::ReadFile;
using testing_support::ScopedWorkDir;

// The path is glued together from adjacent string literals, so ATLAS_SOURCE_DIR has to be defined
// as a quoted literal.
const std::string kDefaultMap = ATLAS_SOURCE_DIR "/data/atlas.png";

// Gives the exit status of the program, or -1 when the shell did not exit normally. The arguments
// reach the shell as written, so a caller has to quote a path itself. Each call overwrites
// stdout.txt and stderr.txt.
int Atlas(const std::string& arguments) {
  const int raw = std::system(("'" ATLAS_PROGRAM "' " + arguments + " >stdout.txt 2>stderr.txt").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(NetworkPictures, OfANetworkReadBackAreTheFilesAtlasViewDraws) {
  ScopedWorkDir dir;
  // Both sides start from the same saved file, so any rounding done by the JSON is shared and the
  // results can be compared byte for byte.
  SaveNetworkJson(BuildNetwork(kDefaultMap), "network.json");
  ASSERT_EQ(Atlas("view network.json --map '" + kDefaultMap + "' --svg cli.svg --png cli.png"), 0)
      << ReadFile("stderr.txt");
  const SpatialNetwork read = LoadNetworkJson("network.json");
  EXPECT_EQ(NetworkSvg(read, kDefaultMap), ReadFile("cli.svg"));
  const std::vector<unsigned char> png = NetworkPng(read, kDefaultMap);
  EXPECT_EQ(std::string(png.begin(), png.end()), ReadFile("cli.png"));
}

TEST(NetworkPictures, OfANetworkBuiltHereShowTheSeedAndTheRoutes) {
  const SpatialNetwork built = BuildNetwork(kDefaultMap);
  PictureOptions options;
  // The second query starts at (-1, -1) and finds no route. It stays in the list to show that such
  // an entry is skipped: two entries, one route drawn.
  options.routes = {FindRoute(built, {50.2, 10}, {54.5, 20}), FindRoute(built, {-1, -1}, {50.2, 10})};
  const std::string svg = NetworkSvg(built, kDefaultMap, options);
  // 251 and the 385 walls below belong to this map built with default options; a change to the map
  // or to the build moves both.
  EXPECT_EQ(Count(svg, "<polygon class=\"subarea\""), 251);
  EXPECT_EQ(Count(svg, "class=\"route\""), 1) << "a query without a route draws nothing";
  EXPECT_NE(svg.find("class=\"seed\""), std::string::npos);
  EXPECT_NE(svg.find("385 walls"), std::string::npos);

  // The same picture over the same pixels given in memory, which the legend names so.
  const LoadedMap map = LoadMap(kDefaultMap);
  // Only the address of the pixels is passed here, so `map` has to outlive `pixels`. The step goes
  // along with the width because a row in memory may be longer than its pixels.
  const GreyPixels pixels{map.grey.data, map.grey.cols, map.grey.rows, static_cast<std::ptrdiff_t>(map.grey.step)};
  std::string fromPixels = NetworkSvg(built, pixels, options);
  ASSERT_EQ(Count(fromPixels, "grey pixels"), 2) << "the title and the legend";
  // Each search starts again from the front; the loop ends because the replacement does not
  // contain the text searched for.
  for (std::size_t at = fromPixels.find("grey pixels"); at != std::string::npos; at = fromPixels.find("grey pixels"))
    fromPixels.replace(at, 11, "atlas.png");
  EXPECT_TRUE(fromPixels == svg) << "the pictures over the file and over its pixels differ";
}

TEST(NetworkPictures, OfAMapYamlsWorldFrameAreDrawnInTheMapFrame) {
  ScopedWorkDir dir;
  testing_support::WriteFile("map.yaml",
                             "image: " + kDefaultMap + "\nresolution: 0.1\nnegate: 1\norigin: [-12.5, 3.25, 0.4]\n");
  BuildOptions world;
  world.worldFrame = true;
  const SpatialNetwork inWorld = BuildNetwork("map.yaml", world);
  const SpatialNetwork inMap = BuildNetwork("map.yaml");
  PictureOptions worldRoute;
  // A network in the world frame is asked in world coordinates, so the two map points are
  // converted first; both routes then join the same places.
  worldRoute.routes = {FindRoute(inWorld, ToWorld(inWorld.frame, {50.2, 10}), ToWorld(inWorld.frame, {54.5, 20}))};
  PictureOptions mapRoute;
  mapRoute.routes = {FindRoute(inMap, {50.2, 10}, {54.5, 20})};
  const std::string a = NetworkSvg(inWorld, "map.yaml", worldRoute);
  const std::string b = NetworkSvg(inMap, "map.yaml", mapRoute);
  EXPECT_EQ(Count(a, "<polygon class=\"subarea\""), Count(b, "<polygon class=\"subarea\""));
  // Only the lengths are compared, as rounding may change a digit of a coordinate without changing
  // how many digits it has.
  EXPECT_EQ(a.size(), b.size()) << "the world frame's rounding moves no mark by a digit";
}

TEST(NetworkPictures, WhatCannotBeDrawnIsOneLine) {
  ScopedWorkDir dir;
  SaveNetworkJson(BuildNetwork(kDefaultMap), "network.json");
  const SpatialNetwork read = LoadNetworkJson("network.json");
  // At this smaller scale the same image covers less ground than the network does.
  PictureOptions halfScale;
  halfScale.scale = 0.05;
  PictureOptions huge;
  huge.pixelsPerMetre = 1e5;
  const struct {
    std::string map;
    PictureOptions options;
    std::string start;
  } cases[] = {
      {"nothere.png", {}, "cannot read map image \"nothere.png\": no such file"},
      {kDefaultMap, halfScale, "the network does not lie on the map \"atlas.png\": subarea "},
      {kDefaultMap, huge, "cannot draw the network: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    try {
      static_cast<void>(NetworkPng(read, c.map, c.options));
      ADD_FAILURE() << "drawn";
    } catch (const Error& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test; the rest of the message is left open.
      EXPECT_EQ(what.rfind(c.start, 0), 0u) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace atlas
