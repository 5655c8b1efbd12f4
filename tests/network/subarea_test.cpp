/*
 * Checks the single Subarea (outline, links, population, density) and the point lookups of
 * SubareaList over a sequence of them. Lookups share one rule: the first match in stored order
 * answers, both for repeated links to a neighbour and for a point lying in two subareas. A miss
 * gives a neutral value, such as -1, a default border or distance 0, except in SubareaAt, which
 * throws.
 */
#include "network/subarea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "network/subarea_list.h"
#include "tests/network/network_fixtures.h"

namespace atlas {
namespace {

TEST(Subarea, StartsWithoutLinksOrPopulation) {
  const Subarea s = Rectangle(7, 0, 0, 2, 1);
  EXPECT_EQ(s.Id(), 7);
  EXPECT_TRUE(s.IsConvex());
  EXPECT_DOUBLE_EQ(s.Area(), 2.0);
  EXPECT_EQ(s.population, 0);
  EXPECT_TRUE(s.Links().empty());
  EXPECT_EQ(s.Density(), 0.0);
}

TEST(Subarea, LookupsByNeighbourSeeTheFirstLink) {
  Subarea s = Rectangle(1, 0, 0, 2, 2);
  const WallSegment first(2, 0, 2, 1);
  const WallSegment second(2, 1, 2, 2);
  const WallSegment other(0, 2, 2, 2);
  s.AddLink(5, first);
  // A second link to the same neighbour is stored beside the first, but Border and BorderDistance
  // keep using the first. Measured from this border, the distance to the other one would be
  // hypot(1, 0.5) instead of hypot(1, 1.5).
  s.AddLink(5, second);
  s.AddLink(9, other);

  EXPECT_TRUE(s.IsLinkedTo(5));
  // The overload taking a subarea goes by its id; this temporary has no links of its own.
  EXPECT_TRUE(s.IsLinkedTo(Rectangle(9, 0, 2, 2, 4)));
  EXPECT_FALSE(s.IsLinkedTo(1));
  EXPECT_EQ(s.Border(5), first);
  EXPECT_EQ(s.Border(Rectangle(9, 0, 2, 2, 4)), other);
  EXPECT_EQ(s.Border(4), WallSegment());
  ASSERT_EQ(s.Links().size(), 3u);
  EXPECT_EQ(s.Links()[1].border, second);

  // Midpoints (2, 0.5) and (1, 2).
  const double expected = std::hypot(1.0, 1.5);
  EXPECT_DOUBLE_EQ(s.BorderDistance(5, 9), expected);
  EXPECT_DOUBLE_EQ(s.BorderDistance(9, 5), expected);
  EXPECT_DOUBLE_EQ(s.BorderDistance(Rectangle(5, 2, 0, 3, 2), Rectangle(9, 0, 2, 2, 4)), expected);
  // Zero stands for the same border twice as well as for a missing link, so the distance alone
  // cannot tell the two apart.
  EXPECT_EQ(s.BorderDistance(5, 5), 0.0);
  EXPECT_EQ(s.BorderDistance(5, 4), 0.0);
  EXPECT_EQ(s.BorderDistance(4, 5), 0.0);
}

TEST(Subarea, CopyHasItsOwnLinks) {
  const Subarea original = Rectangle(1, 0, 0, 1, 1);
  Subarea copy = original;
  copy.AddLink(2, WallSegment(1, 0, 1, 1));
  EXPECT_TRUE(copy.IsLinkedTo(2));
  EXPECT_FALSE(original.IsLinkedTo(2));
}

TEST(Subarea, MoveAssignmentTakesOutlineLinksPopulationAndId) {
  Subarea source = Rectangle(3, 0, 0, 2, 1);
  source.AddLink(4, WallSegment(2, 0, 2, 1));
  source.population = 6;
  Subarea target = Rectangle(1, 5, 5, 6, 6);
  target = std::move(source);
  EXPECT_EQ(target.Id(), 3);
  EXPECT_EQ(target.Vertices(), Rectangle(3, 0, 0, 2, 1).Vertices());
  EXPECT_DOUBLE_EQ(target.Area(), 2.0);
  EXPECT_TRUE(target.IsLinkedTo(4));
  EXPECT_EQ(target.population, 6);

  // Self-move: moving the vectors onto themselves could empty them, so the assignment has to leave
  // the object as it was.
  Subarea& same = target;
  target = std::move(same);
  EXPECT_EQ(target.Id(), 3);
  EXPECT_EQ(target.Vertices().size(), 4u);
  EXPECT_TRUE(target.IsLinkedTo(4));
}

TEST(Subarea, DensityIsPopulationPerArea) {
  Subarea s = Rectangle(1, 0, 0, 2, 2);
  s.population = 2;
  EXPECT_DOUBLE_EQ(s.Density(), 0.5);
  Subarea flat(2, {{0, 0}, {1, 0}, {2, 0}});
  // The population must not be zero here: 1 / 0 is infinite, whereas 0 / 0 would be NaN.
  flat.population = 1;
  EXPECT_TRUE(std::isinf(flat.Density()));
}

TEST(SubareaList, LookupsFindTheFirstContainingSubarea) {
  SubareaList list(SubareaSequence{Rectangle(4, 0, 0, 1, 1), Rectangle(8, 1, 0, 2, 1)});
  EXPECT_EQ(list.IndexAt(0.5, 0.5), 0);
  EXPECT_EQ(list.IndexAt(1.5, 0.5), 1);
  EXPECT_EQ(list.IdAt(1.5, 0.5), 8);
  // On the shared border both contain the point; the earlier one answers.
  EXPECT_EQ(list.IndexAt(1.0, 0.5), 0);
  EXPECT_EQ(list.SubareaAt(1.0, 0.5).Id(), 4);
  EXPECT_EQ(list.IndexAt(3, 3), -1);
  EXPECT_EQ(list.IdAt(3, 3), -1);
}

// Products of such coordinates overflow, and the containment test alone took them as inside.
TEST(SubareaList, PointsTooFarAwayForTheArithmeticLieInNoSubarea) {
  const SubareaList list(SubareaSequence{Rectangle(4, 0, 0, 1, 1), Rectangle(8, 1, 0, 2, 1)});
  // Some points are far off in one coordinate only, so both need checking. NaN fails every ordered
  // comparison, so a check that merely rejects values below or above a limit would let it through.
  const double far[][2] = {{1e300, 1e300}, {-1e300, 5}, {0.5, 1e300}, {1e200, -1e200}, {NAN, 0.5}, {0.5, INFINITY}};
  for (const auto& p : far) EXPECT_EQ(list.IndexAt(p[0], p[1]), -1) << p[0] << ", " << p[1];
  EXPECT_TRUE(list.FindRoute(Vec2(1e300, 1e300), Vec2(-1e300, 5)).subareas.empty());
}

TEST(SubareaList, PointOutsideEverySubareaThrowsThePlainText) {
  for (const SubareaList& list : {SubareaList(), SubareaList(SubareaSequence{Rectangle(1, 0, 0, 1, 1)})}) {
    EXPECT_EQ(list.IndexAt(5, 5), -1);
    try {
      // What is thrown is a plain C string, so a handler for std::exception would not catch it.
      list.SubareaAt(5, 5);
      ADD_FAILURE() << "no exception";
    } catch (const char* message) {
      EXPECT_STREQ(message, "Error: Coordinate is out of subareas.");
    }
  }
}

TEST(SubareaList, PopulationCountsOnlyPointsInsideAndClears) {
  SubareaList list(SubareaSequence{Rectangle(4, 0, 0, 1, 1), Rectangle(8, 1, 0, 2, 1)});
  list.AddPopulationAt(0.5, 0.5);
  // On the shared border the first subarea takes the point, which gives the counts 2 and 1; (9, 9)
  // is dropped without an error.
  list.AddPopulationAt(1.0, 0.5);
  list.AddPopulationAt(1.5, 0.5);
  list.AddPopulationAt(9, 9);
  EXPECT_EQ(list.Subareas()[0].population, 2);
  EXPECT_EQ(list.Subareas()[1].population, 1);
  list.ClearPopulation();
  EXPECT_EQ(list.Subareas()[0].population, 0);
  EXPECT_EQ(list.Subareas()[1].population, 0);
  SubareaList empty;
  empty.ClearPopulation();
  EXPECT_TRUE(empty.Subareas().empty());
}

TEST(SubareaList, AssigningASequenceReplacesTheContents) {
  SubareaList list(SubareaSequence{Rectangle(4, 0, 0, 1, 1)});
  list = SubareaSequence{Rectangle(5, 0, 0, 1, 1), Rectangle(6, 1, 0, 2, 1)};
  ASSERT_EQ(list.Subareas().size(), 2u);
  EXPECT_EQ(list.Subareas()[0].Id(), 5);
}

}  // namespace
}  // namespace atlas
