#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "network/subarea_list.h"
#include "tests/network/network_fixtures.h"

namespace atlas {
namespace {

constexpr double kFreeSpeed = 1.356;

std::vector<int> Ids(const Route& route) { return route.subareas; }

// Two unit rooms side by side, 1 | 2, linked across x = 1; `population` sits in room 1.
SubareaList TwoRooms(int population) {
  Subarea a = Rectangle(1, 0, 0, 1, 1);
  Subarea b = Rectangle(2, 1, 0, 2, 1);
  a.population = population;
  LinkPair(a, b, WallSegment(1, 0, 1, 1));
  return SubareaList(SubareaSequence{a, b});
}

TEST(WalkingSpeed, FallsLinearlyWithDensity) {
  EXPECT_DOUBLE_EQ(WalkingSpeed(0.0), kFreeSpeed);
  EXPECT_DOUBLE_EQ(WalkingSpeed(2.0), 1.356 - 0.682);
  EXPECT_LE(WalkingSpeed(1.356 / 0.341), 1e-15);
}

TEST(FindRoute, TwoLinkedRoomsCostStartToBorderOverSpeedPlusBorderToGoal) {
  const Route route = TwoRooms(0).FindRoute(Vec2(0.5, 0.5), Vec2(1.5, 0.25));
  EXPECT_EQ(Ids(route), (std::vector<int>{1, 2}));
  // Border midpoint (1, 0.5).
  EXPECT_DOUBLE_EQ(route.cost, 0.5 / kFreeSpeed + std::hypot(0.5, 0.25));
}

TEST(FindRoute, EmptyRoutes) {
  struct Case {
    const char* what;
    int population;
    Vec2 start;
    Vec2 goal;
  };
  const Case cases[] = {
      {"same subarea", 0, {0.2, 0.2}, {0.8, 0.8}},
      {"start outside", 0, {-1, 0.5}, {1.5, 0.5}},
      {"both outside", 0, {-1, 0.5}, {5, 5}},
      {"goal outside", 0, {0.5, 0.5}, {5, 5}},
      // Density 4 per square metre: speed 1.356 - 1.364 < 0.
      {"start room impassable", 4, {0.5, 0.5}, {1.5, 0.5}},
  };
  for (const Case& c : cases) {
    const Route route = TwoRooms(c.population).FindRoute(c.start, c.goal);
    EXPECT_TRUE(route.subareas.empty()) << c.what;
    EXPECT_EQ(route.cost, 0.0) << c.what;
  }
}

// A flat start subarea (three collinear corners) has area 0, so its density is 0 / 0 and its
// speed NaN: it is not crossed, and no NaN cost comes out. (Its outline counts as containing
// every point off its line, so it goes last and the start lies outside the other room.)
TEST(FindRoute, StartSubareaOfZeroAreaIsImpassable) {
  Subarea b = Rectangle(2, 0, 0, 2, 1);
  Subarea flat(1, {{0, 0}, {1, 0}, {2, 0}});
  LinkPair(flat, b, WallSegment(0, 0, 2, 0));
  const SubareaList list(SubareaSequence{b, flat});
  ASSERT_EQ(list.IndexAt(5, 5), 1);
  ASSERT_EQ(list.IndexAt(1, 0.5), 0);
  EXPECT_TRUE(list.FindRoute(Vec2(5, 5), Vec2(1, 0.5)).subareas.empty());
}

TEST(FindRoute, UnlinkedGoalGivesAnEmptyRoute) {
  SubareaList list(SubareaSequence{Rectangle(1, 0, 0, 1, 1), Rectangle(2, 1, 0, 2, 1)});
  EXPECT_TRUE(list.FindRoute(Vec2(0.5, 0.5), Vec2(1.5, 0.5)).subareas.empty());
}

// Start room S (0,0)-(2,2); X and Y stacked to its right, D beyond them. X is crowded and is
// opened first (its border is nearer the start), so D is first reached through X; the cheaper
// way through Y, expanded before D leaves the open list, does not replace it.
TEST(FindRoute, FirstParentStands) {
  Subarea s = Rectangle(1, 0, 0, 2, 2);
  Subarea x = Rectangle(2, 2, 0, 3, 1);
  Subarea y = Rectangle(3, 2, 1, 3, 2);
  Subarea d = Rectangle(4, 3, 0, 4, 2);
  x.population = 3;
  LinkPair(s, x, WallSegment(2, 0, 2, 1));
  LinkPair(s, y, WallSegment(2, 1, 2, 2));
  LinkPair(x, d, WallSegment(3, 0, 3, 1));
  LinkPair(y, d, WallSegment(3, 1, 3, 2));
  const SubareaList list(SubareaSequence{s, x, y, d});

  const Vec2 start(1.5, 0.5);
  const Vec2 goal(3.5, 1.0);
  const Route route = list.FindRoute(start, goal);
  EXPECT_EQ(Ids(route), (std::vector<int>{1, 2, 4}));
  const double crowded = kFreeSpeed - 0.341 * 3;
  EXPECT_DOUBLE_EQ(route.cost, 0.5 / kFreeSpeed + 1.0 / crowded + std::hypot(0.5, 0.5));
}

TEST(StartSearch, OpensTheStartsNeighboursWithTheStartToGoalEstimate) {
  const SearchState state = TwoRooms(0).StartSearch(Vec2(0.5, 0.5), Vec2(1.5, 0.25));
  EXPECT_EQ(state.start, 0);
  EXPECT_EQ(state.goal, 1);
  EXPECT_TRUE(state.nodes[0].closed);
  EXPECT_EQ(state.OpenInOrder(), std::vector<int>{1});
  EXPECT_TRUE(state.nodes[1].open);
  EXPECT_EQ(state.nodes[1].parent, 0);
  EXPECT_DOUBLE_EQ(state.nodes[1].cost, 0.5 / kFreeSpeed);
  EXPECT_DOUBLE_EQ(state.nodes[1].estimate, 1.0 + 0.25);
}

TEST(SearchState, EqualKeysLeaveInInsertionOrder) {
  SearchState state(5, 0, 4);
  const double costs[] = {0.0, 2.0, 1.0, 1.0, 1.0};
  for (int i = 0; i < 5; ++i) state.nodes[i].cost = costs[i];
  state.nodes[3].estimate = 2.0;  // key 1 + 0.5 * 2 = 2, equal to index 1's
  for (int index : {3, 1, 4, 2}) state.Insert(index);
  EXPECT_EQ(state.OpenInOrder(), (std::vector<int>{4, 2, 3, 1}));
  std::vector<int> popped;
  while (!state.OpenIsEmpty()) popped.push_back(state.Pop());
  EXPECT_EQ(popped, (std::vector<int>{4, 2, 3, 1}));
  EXPECT_TRUE(state.nodes[3].closed);
  EXPECT_FALSE(state.nodes[3].open);
}

TEST(MakeRoute, FollowsTheParentsBackFromTheGoal) {
  SubareaList list(SubareaSequence{Rectangle(1, 0, 0, 1, 1), Rectangle(2, 1, 0, 2, 1), Rectangle(3, 2, 0, 3, 1)});
  SearchState state(3, 2, 0);
  state.nodes[0].parent = 1;
  state.nodes[1].parent = 2;
  state.nodes[0].cost = 7.5;
  const Route route = list.MakeRoute(state);
  EXPECT_EQ(Ids(route), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(route.cost, 7.5);
}

}  // namespace
}  // namespace atlas
