/*
 * Checks how MakeSubareas turns a convex decomposition into linked subareas: one per piece that
 * was not merged into another, with a link each way for an inner edge at least as long as the
 * given diameter. Hand-made records set the edge cases exactly, then DecomposeConvex supplies real
 * ones from walls built by Room. AllLinks flattens a result into LinkRecord rows, so one
 * comparison covers the ends, borders and order of the links.
 */
#include "network/make_subareas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace atlas {
namespace {

struct LinkRecord {
  int from;
  int to;
  WallSegment border;
};

// Both EXPECT_EQ on vectors and std::find need this; borders are compared with no tolerance added
// here.
bool operator==(const LinkRecord& a, const LinkRecord& b) {
  return a.from == b.from && a.to == b.to && a.border == b.border;
}

std::vector<LinkRecord> AllLinks(const SubareaSequence& subareas) {
  std::vector<LinkRecord> links;
  for (const Subarea& s : subareas) {
    for (const SubareaLink& link : s.Links()) links.push_back({s.Id(), link.id, link.border});
  }
  return links;
}

std::vector<int> Ids(const SubareaSequence& subareas) {
  std::vector<int> ids;
  for (const Subarea& s : subareas) ids.push_back(s.Id());
  return ids;
}

std::vector<WallSegment> Room(const std::vector<Vec2>& corners) {
  std::vector<WallSegment> walls;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec2& a = corners[i];
    // The modulo closes the room: with four corners the last wall runs from corner 3 back to
    // corner 0.
    const Vec2& b = corners[(i + 1) % corners.size()];
    walls.emplace_back(a.x, a.y, b.x, b.y);
  }
  return walls;
}

// The arguments first and second index the decomposition's points, sideA and sideB its pieces; -1
// stands for a side without a piece.
GraphEdge Edge(int kind, int first, int second, int sideA, int sideB) {
  GraphEdge e;
  e.kind = kind;
  e.first = first;
  e.second = second;
  e.sideA = sideA;
  e.sideB = sideB;
  return e;
}

// Records set by hand: triangles 0 to 3, piece 4 made of 0 and 1, so the roots are 2, 3 and 4.
// The outlines only need to be distinct; the edges carry the cases.
ConvexDecomposition HandMadeRecords() {
  ConvexDecomposition d;
  // The largest double below 1, so edge 2 misses a diameter of 1 by the smallest possible step.
  const double justUnderOne = std::nextafter(1.0, 0.0);
  for (const Vec2& p : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 5), Vec2(justUnderOne, 5), Vec2(0, 7), Vec2(0, 9)}) {
    d.points.push_back({p, 0});
  }
  for (int i = 0; i < 4; ++i) {
    d.pieces.emplace_back(std::vector<Vec2>{{10.0 * i, 0}, {10.0 * i + 1, 0}, {10.0 * i, 1}});
  }
  d.pieces.emplace_back(std::vector<Vec2>{{50, 0}, {51, 0}, {51, 1}, {50, 1}});
  // Edge sides still name pieces 0 and 1, so a link has to follow mergedInto: side 1 of edge 1
  // becomes root 4.
  d.pieces[0].mergedInto = 4;
  d.pieces[1].mergedInto = 4;
  d.edges = {
      Edge(WallEdge, 0, 1, 0, 2),       // a wall with pieces on both sides: never a link
      Edge(DiagonalEdge, 0, 1, 1, 2),   // exactly 1 long, between roots 4 and 2
      Edge(CutEdge, 2, 3, 2, 3),        // just under 1 long, between roots 2 and 3
      Edge(DiagonalEdge, 0, 1, 0, 1),   // inside root 4
      Edge(DiagonalEdge, 0, 1, 3, -1),  // on the hull: one side only
      Edge(DiagonalEdge, 4, 5, 3, 0),   // 2 long, between roots 3 and 4
  };
  return d;
}

TEST(MakeSubareas, OneSubareaPerRootWithThePieceIndexAsId) {
  const ConvexDecomposition d = HandMadeRecords();
  const SubareaSequence subareas = MakeSubareas(d, 1.0);
  EXPECT_EQ(Ids(subareas), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(subareas[2].Vertices(), d.pieces[4].Vertices());
  EXPECT_TRUE(subareas[2].IsConvex());
}

TEST(MakeSubareas, LinksTheEdgesThatAreAtLeastTheDiameterLong) {
  const ConvexDecomposition d = HandMadeRecords();
  const WallSegment e1 = d.EdgeSegment(1);
  const WallSegment e2 = d.EdgeSegment(2);
  const WallSegment e5 = d.EdgeSegment(5);
  // Rows go by subarea id and, within a subarea, by edge order, so links gathered in another order
  // fail the comparison.
  const std::vector<LinkRecord> everyEdge{{2, 4, e1}, {2, 3, e2}, {3, 2, e2}, {3, 4, e5}, {4, 2, e1}, {4, 3, e5}};
  const std::vector<LinkRecord> atLeastOne{{2, 4, e1}, {3, 4, e5}, {4, 2, e1}, {4, 3, e5}};
  const std::vector<LinkRecord> longOnly{{3, 4, e5}, {4, 3, e5}};
  struct Case {
    double diameter;
    const std::vector<LinkRecord>& links;
  };
  // Equality counts as long enough: at exactly 1.0 edge 1 stays and edge 2 goes, and one step
  // above 1.0 edge 1 goes too. Zero and negative diameters let every candidate through.
  const Case cases[] = {
      {0.0, everyEdge},
      {-1.0, everyEdge},
      {std::nextafter(1.0, 0.0), everyEdge},
      {1.0, atLeastOne},
      {std::nextafter(1.0, 2.0), longOnly},
      {2.0, longOnly},
      {2.5, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllLinks(MakeSubareas(d, c.diameter)), c.links) << "diameter " << c.diameter;
}

TEST(MakeSubareas, NoPiecesGiveNoSubareas) { EXPECT_TRUE(MakeSubareas(ConvexDecomposition(), 1.0).empty()); }

// The square splits into triangles 0 and 1, and joining them adds piece 2, the only root left.
TEST(MakeSubareas, SquareRoomIsOneSubareaWithIdTwoAndNoLinks) {
  const ConvexDecomposition d = DecomposeConvex(Room({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
  const SubareaSequence subareas = MakeSubareas(d, 0.0);
  ASSERT_EQ(subareas.size(), 1u);
  EXPECT_EQ(subareas[0].Id(), 2);
  EXPECT_TRUE(subareas[0].Links().empty());
  EXPECT_DOUBLE_EQ(subareas[0].Area(), 16.0);
}

// On real decompositions: every link has its partner with the identical border, and both ends
// are subareas of the sequence.
TEST(MakeSubareas, LinksComeInPairsWithIdenticalBorders) {
  std::vector<WallSegment> innerWall = Room({{0, 0}, {6, 0}, {6, 4}, {0, 4}});
  innerWall.emplace_back(3, 1, 3, 3);
  // Neither room is convex, so each must split into at least two subareas that share a border.
  const std::vector<std::vector<WallSegment>> rooms{Room({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}), innerWall};
  for (const std::vector<WallSegment>& walls : rooms) {
    const SubareaSequence subareas = MakeSubareas(DecomposeConvex(walls), 0.0);
    const std::vector<LinkRecord> links = AllLinks(subareas);
    const std::vector<int> ids = Ids(subareas);
    // Without any link the loop below would pass having checked nothing.
    EXPECT_FALSE(links.empty());
    for (const LinkRecord& link : links) {
      const LinkRecord partner{link.to, link.from, link.border};
      EXPECT_NE(std::find(links.begin(), links.end(), partner), links.end()) << link.from << " -> " << link.to;
      EXPECT_NE(std::find(ids.begin(), ids.end(), link.to), ids.end());
    }
  }
}

}  // namespace
}  // namespace atlas
