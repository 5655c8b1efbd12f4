// The drawable graph: each border link once, centres, one centre line per linked pair.
#include "view/scene_graph.h"

#include <gtest/gtest.h>

#include "tests/view/scene_fixtures.h"

namespace atlas {
namespace {

// The fixture stores each border at both its subareas, ten entries in all, and they come down to
// five. The pair 1-2 stays twice because it has two separate borders, and 1-4 comes before 2-3
// because subarea 1 is walked first.
TEST(UniqueLinks, EachBorderOfAPairOnceInTheOrderFirstMet) {
  const std::vector<DrawnLink> links = UniqueLinks(SquaresScene().subareas);
  ASSERT_EQ(links.size(), 5u);
  const int expected[][2] = {{1, 2}, {1, 2}, {1, 4}, {2, 3}, {4, 5}};
  for (std::size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(links[i].first, expected[i][0]) << i;
    EXPECT_EQ(links[i].second, expected[i][1]) << i;
  }
  EXPECT_DOUBLE_EQ(links[0].width, 1.0);
  EXPECT_DOUBLE_EQ(links[2].width, 2.0);
}

// The same border stored with its ends swapped must not count twice. The link to 9 has no partner
// entry and no subarea in the list, yet it is kept.
TEST(UniqueLinks, AReversedBorderIsTheSameLinkAndAOneSidedLinkStays) {
  SceneSubarea a = Square(1, 0, 0);
  SceneSubarea b = Square(2, 2, 0);
  a.links.push_back({2, WallSegment(2, 0, 2, 2)});
  b.links.push_back({1, WallSegment(2, 2, 2, 0)});
  a.links.push_back({9, WallSegment(0, 0, 2, 0)});
  const std::vector<DrawnLink> links = UniqueLinks({a, b});
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[1].second, 9);
}

TEST(Centres, AreTheVertexMeans) {
  const std::vector<Vec2> centres = Centres(SquaresScene().subareas);
  ASSERT_EQ(centres.size(), 5u);
  EXPECT_EQ(centres[0], Vec2(2, 2));
  EXPECT_EQ(centres[2], Vec2(6, 2));
  // An empty outline gives the origin instead of a division by zero.
  EXPECT_EQ(VertexMean({}), Vec2(0, 0));
}

// The two borders of 1-2 share one line, so five borders give four lines. The link to 42 gets
// none, because there is no centre to draw it to.
TEST(GraphLines, OnePerLinkedPairBetweenListedSubareas) {
  std::vector<SceneSubarea> subareas = SquaresScene().subareas;
  subareas[0].links.push_back({42, WallSegment(1, 1, 1, 2)});
  const std::vector<GraphLine> lines = GraphLines(subareas);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].first, 1);
  EXPECT_EQ(lines[0].second, 2);
  EXPECT_EQ(lines[0].from, Vec2(2, 2));
  EXPECT_EQ(lines[0].to, Vec2(4, 2));
}

TEST(SignedArea, IsPositiveCounterClockwise) {
  const Scene scene = SquaresScene();
  EXPECT_DOUBLE_EQ(SignedArea(scene.subareas[0].outline), 4.0);
  // Subarea 3 is the one whose outline runs clockwise, so the size is the same and the sign turns.
  EXPECT_DOUBLE_EQ(SignedArea(scene.subareas[2].outline), -4.0);
}

}  // namespace
}  // namespace atlas
