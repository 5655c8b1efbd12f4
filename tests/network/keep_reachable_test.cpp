/*
 * Checks that KeepReachable cuts a SubareaList down to the subareas linked, directly or through
 * others, to the one holding a seed point, and returns them. Each case builds a fresh list from
 * ChainAndIsland, because the call on a named list also shrinks that list. The same seeds then go
 * through the call on an expiring list, whose result must match. A seed in no subarea must leave
 * the list whole.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "network/subarea_list.h"
#include "tests/network/network_fixtures.h"

namespace atlas {
namespace {

std::vector<int> Ids(const SubareaSequence& subareas) {
  std::vector<int> ids;
  for (const Subarea& s : subareas) ids.push_back(s.Id());
  return ids;
}

// A row of rooms 10 | 20 | 30 linked in a chain, and a large room 40 above them with no link.
SubareaSequence ChainAndIsland() {
  Subarea a = Rectangle(10, 0, 0, 1, 1);
  Subarea b = Rectangle(20, 1, 0, 2, 1);
  Subarea c = Rectangle(30, 2, 0, 3, 1);
  const Subarea island = Rectangle(40, 0, 2, 30, 30);
  // Linking comes before the return, which copies the rooms; links added later would reach only
  // the locals.
  LinkPair(a, b, WallSegment(1, 0, 1, 1));
  LinkPair(b, c, WallSegment(2, 0, 2, 1));
  return {island, c, a, b};
}

TEST(KeepReachable, KeepsTheLinkedPartInItsOrder) {
  struct Case {
    Vec2 seed;
    std::vector<int> kept;
  };
  // Seeds in rooms 30 and 10 give the same stored order, not an order of distance from the seed.
  const Case cases[] = {
      {{2.5, 0.5}, {30, 10, 20}},
      {{0.5, 0.5}, {30, 10, 20}},
      {{10, 10}, {40}},
  };
  for (const Case& c : cases) {
    SubareaList list(ChainAndIsland());
    const SubareaSequence result = list.KeepReachable(c.seed);
    EXPECT_EQ(Ids(result), c.kept) << c.seed.x << ", " << c.seed.y;
    EXPECT_EQ(Ids(list.Subareas()), c.kept);
    // A list about to go hands out what it keeps, the same subareas.
    SubareaList going(ChainAndIsland());
    const SubareaSequence moved = std::move(going).KeepReachable(c.seed);
    EXPECT_EQ(Ids(moved), c.kept);
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(moved[i].Links().size(), result[i].Links().size());
  }
}

TEST(KeepReachable, KeptSubareasAreUnchanged) {
  SubareaList list(ChainAndIsland());
  list.KeepReachable(Vec2(1.5, 0.5));
  const Subarea& b = list.Subareas()[2];
  EXPECT_EQ(b.Id(), 20);
  ASSERT_EQ(b.Links().size(), 2u);
  EXPECT_EQ(b.Border(10), WallSegment(1, 0, 1, 1));
}

TEST(KeepReachable, SeedOutsideEverySubareaGivesNothingAndChangesNothing) {
  SubareaList list(ChainAndIsland());
  EXPECT_TRUE(list.KeepReachable(Vec2(-5, -5)).empty());
  EXPECT_EQ(list.Subareas().size(), 4u);
  SubareaList empty;
  EXPECT_TRUE(empty.KeepReachable(Vec2(0, 0)).empty());
  EXPECT_TRUE(SubareaList(ChainAndIsland()).KeepReachable(Vec2(-5, -5)).empty());
}

}  // namespace
}  // namespace atlas
