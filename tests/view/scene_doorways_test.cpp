// Doorways among a scene's links, and the drawing's level of detail on large networks.
#include "view/scene_doorways.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "view/scene_drawing.h"

namespace atlas {
namespace {

SceneSubarea Box(int id, double x0, double y0, double x1, double y1) {
  SceneSubarea s;
  s.id = id;
  s.outline = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
  return s;
}

// The segment from p to q (a WallSegment holds its start and direction).
WallSegment Segment(const Vec2& p, const Vec2& q) { return WallSegment(p, q - p); }

// Both subareas hold the link, across the same border.
void Link(std::vector<SceneSubarea>& subareas, int a, int b, const Vec2& p, const Vec2& q) {
  for (SceneSubarea& s : subareas) {
    if (s.id == a) s.links.push_back({b, Segment(p, q)});
    if (s.id == b) s.links.push_back({a, Segment(p, q)});
  }
}

std::set<std::pair<int, int>> Pairs(const std::vector<DrawnLink>& links) {
  std::set<std::pair<int, int>> pairs;
  for (const DrawnLink& link : links) pairs.insert(std::minmax(link.first, link.second));
  return pairs;
}

TEST(Doorways, AreNarrowLinksBetweenLargerSpacesDirectOrThroughAWallGap) {
  // Room 1 (4 x 6 m) opens through a 1 m gap 0.2 m deep (2) on room 3 (5 x 6 m), and through a
  // 0.9 m border straight on room 4; a sliver (5) hangs off room 1 by 0.8 m, and room 1 runs
  // on into a corridor piece (6) across a 3 m border.
  std::vector<SceneSubarea> s = {Box(1, 0, 0, 4, 6),    Box(2, 4, 2, 4.2, 3),    Box(3, 4.2, 0, 9.2, 6),
                                 Box(4, 0, 6.1, 4, 10), Box(5, -0.1, 1, 0, 1.8), Box(6, 0, -3, 3, 0)};
  Link(s, 1, 2, Vec2(4, 2), Vec2(4, 3));
  Link(s, 2, 3, Vec2(4.2, 2), Vec2(4.2, 3));
  Link(s, 1, 4, Vec2(1, 6), Vec2(1.9, 6));
  Link(s, 1, 5, Vec2(0, 1), Vec2(0, 1.8));
  Link(s, 1, 6, Vec2(0, 0), Vec2(3, 0));
  const std::set<std::pair<int, int>> expected = {{1, 2}, {2, 3}, {1, 4}};
  EXPECT_EQ(Pairs(Doorways(s, 0.6)), expected);
  // A robot 1.2 m across fits none of them but barely: the doors it passes are at most 1.6 m.
  EXPECT_EQ(Pairs(Doorways(s, 1.2)), expected);
  EXPECT_TRUE(Doorways({}, 0.6).empty());
}

TEST(Doorways, OfASceneWithRoomsAreTheLinksFromOneRoomIntoAnother) {
  // The rooms of the scene above: 1 with its sliver and corridor piece, 2 and 3 through the gap
  // as one, and 4; subarea 7 lies in no room.
  Scene scene;
  scene.legend.robotRadius = 0.3;
  scene.subareas = {Box(1, 0, 0, 4, 6),    Box(2, 4, 2, 4.2, 3),    Box(3, 4.2, 0, 9.2, 6),
                    Box(4, 0, 6.1, 4, 10), Box(5, -0.1, 1, 0, 1.8), Box(6, 0, -3, 3, 0), Box(7, 3, -4, 4, -3)};
  Link(scene.subareas, 1, 2, Vec2(4, 2), Vec2(4, 3));
  Link(scene.subareas, 2, 3, Vec2(4.2, 2), Vec2(4.2, 3));
  Link(scene.subareas, 1, 4, Vec2(1, 6), Vec2(1.9, 6));
  Link(scene.subareas, 1, 5, Vec2(0, 1), Vec2(0, 1.8));
  Link(scene.subareas, 1, 6, Vec2(0, 0), Vec2(3, 0));
  Link(scene.subareas, 6, 7, Vec2(3, -3), Vec2(3, -4));
  const std::set<std::pair<int, int>> guessed = {{1, 2}, {2, 3}, {1, 4}};
  EXPECT_EQ(Pairs(MarkedDoorways(scene)), guessed);
  scene.rooms = {{1, false, 30.0, {}, {1, 5, 6}, {1, 2}},
                 {2, false, 30.2, {}, {2, 3}, {1}},
                 {3, false, 15.6, {}, {4}, {2}}};
  const std::set<std::pair<int, int>> crossings = {{1, 2}, {1, 4}};
  EXPECT_EQ(Pairs(MarkedDoorways(scene)), crossings);
  EXPECT_EQ(Pairs(DoorCrossings(scene.subareas, scene.rooms)), crossings);
}

// A grid of n x n unit squares, each linked to its right and upper neighbour.
Scene Grid(int n) {
  Scene scene;
  scene.map = cv::Mat(n * 10, n * 10, CV_8UC1, cv::Scalar(0));
  scene.metresPerPixel = 0.1;
  scene.legend.robotRadius = 0.3;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) scene.subareas.push_back(Box(y * n + x, x, y, x + 1, y + 1));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      if (x + 1 < n) Link(scene.subareas, y * n + x, y * n + x + 1, Vec2(x + 1, y), Vec2(x + 1, y + 1));
      if (y + 1 < n) Link(scene.subareas, y * n + x, (y + 1) * n + x, Vec2(x, y + 1), Vec2(x + 1, y + 1));
    }
  }
  scene.narrowEdges.push_back({0, 1, Segment(Vec2(1, 0), Vec2(1, 0.05)), 0.05});
  scene.narrowEdges.push_back({1, 2, Segment(Vec2(2, 0), Vec2(2, 0.5)), 0.5});
  return scene;
}

long CountOf(const Drawing& drawing, const std::string& styleClass) {
  return std::count_if(drawing.marks.begin(), drawing.marks.end(),
                       [&](const Mark& m) { return m.styleClass == styleClass && !m.attributes.empty(); });
}

TEST(LevelOfDetail, LargeNetworksLeaveOutTheCentresAndTheSlivers) {
  const Drawing detailed = DrawScene(Grid(70), 10'000);
  EXPECT_EQ(CountOf(detailed, "graph"), 2L * 70 * 69);
  EXPECT_EQ(CountOf(detailed, "narrow"), 2);
  const Drawing overview = DrawScene(Grid(71), 10'000);
  EXPECT_EQ(CountOf(overview, "graph"), 0);
  EXPECT_EQ(CountOf(overview, "link"), 2L * 71 * 70) << "every link is still drawn";
  EXPECT_EQ(CountOf(overview, "narrow"), 1) << "only the border of half the diameter or more";
}

}  // namespace
}  // namespace atlas
