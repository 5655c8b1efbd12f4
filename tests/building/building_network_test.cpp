/*
 * Joins hand-made floors into one building with JoinFloors and checks where the connector ends
 * land and which crossings result. The plan comes from parsed text and is matched by position with
 * one FloorInput per floor, which may lack its network. An end is first brought into the map frame
 * of its floor, then placed in a subarea; the crossings are listed from ends placed this way.
 */
#include "building/building_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/building/building_fixtures.h"

namespace atlas {
namespace {

TEST(JoinFloors, PlacesEveryEndInItsSubareaAndListsEveryCrossing) {
  const BuildingNetwork building = CorridorBuilding(kThreeFloors);
  ASSERT_EQ(building.ends.size(), 3u);
  // `ends` is indexed by connector, then by end in the order of the file. x 25 lies in the third
  // room, from 20 to 30, which has id 12.
  EXPECT_EQ(building.ends[0][0].subareaId, 12);  // stairs at x 25
  EXPECT_EQ(building.ends[1][2].subareaId, 10);  // lift at x 5 on f2
  // The index is the place in the floor's list, not the id: x 15 is in subarea 11, the second of
  // three.
  EXPECT_EQ(building.ends[2][0].subareaIndex, 1);
  EXPECT_EQ(BuildingSubareaName(building, 2, 10), "f2/10");
  // Stairs both ways, the lift between every two of its three floors, the escalator up only.
  ASSERT_EQ(building.crossings.size(), 2u + 6u + 1u);
  // Crossings follow the order of the connectors, so the escalator, listed last, comes last.
  const Crossing& up = building.crossings.back();
  EXPECT_EQ(up.connector, 2);
  EXPECT_EQ(up.from, 0);
  EXPECT_EQ(up.to, 1);
  EXPECT_EQ(up.seconds, 30);
  // The first two crossings are the stairs', so the lift's begin here: 15 + 10 = 25, and for two
  // floors 15 + 2 * 10 = 35.
  EXPECT_EQ(building.crossings[2].seconds, 25);  // lift g to f1
  EXPECT_EQ(building.crossings[3].seconds, 35);  // lift g to f2
}

TEST(JoinFloors, NamesAConnectorEndInNoKeptSubarea) {
  std::string text = kThreeFloors;
  const std::string stairsOnF1 = "{floor: f1, at: [25, 5]}";
  // Moves the end 1 m past the corridor, which stops at x 30.
  text.replace(text.find(stairsOnF1), stairsOnF1.size(), "{floor: f1, at: [31, 5]}");
  try {
    (void)CorridorBuilding(text);
    FAIL() << "joined";
  } catch (const BuildingFileError& e) {
    EXPECT_STREQ(e.what(),
                 "building file \"hall/building.yaml\": connector \"stairs\": its end on floor \"f1\" at (31, 5) lies "
                 "in no kept subarea");
  }
}

TEST(JoinFloors, AFloorNotAtHandJoinsNothingAndTheRestStillJoins) {
  const BuildingNetwork building = CorridorBuilding(kThreeFloors, {1});
  EXPECT_FALSE(building.floors[1].available);
  // -1 marks an end whose floor has no network.
  EXPECT_EQ(building.ends[0][1].subareaIndex, -1);
  // Only the lift between g and f2 is left, both ways.
  ASSERT_EQ(building.crossings.size(), 2u);
  EXPECT_EQ(building.crossings[0].connector, 1);
  EXPECT_EQ(building.crossings[0].to, 2);
}

TEST(JoinFloors, KeepsTheRoomsGivenWithAFloorsNetworkOnly) {
  BuildingPlan plan = ParseBuildingFile(kThreeFloors, "hall/building.yaml");
  RoomPlan rooms;
  rooms.rooms.push_back(Room{1, RoomKind::kCorridor, 300.0, {}, {10, 11, 12}, {10, 11, 12}, {}, 5.0});
  // Indexed by subarea id, so it needs 13 entries to reach id 12.
  rooms.roomOfPiece = std::vector<int>(13, 0);
  for (const int id : {10, 11, 12}) rooms.roomOfPiece[id] = 1;
  std::vector<FloorInput> inputs(3);
  inputs[0] = {Corridor(), {}, rooms};
  inputs[1] = {Corridor(), {}, std::nullopt};
  inputs[2] = {std::nullopt, {}, rooms};  // rooms without a network: the floor is not at hand
  const BuildingNetwork building = JoinFloors(std::move(plan), std::move(inputs));
  ASSERT_TRUE(building.floors[0].rooms.has_value());
  EXPECT_EQ(building.floors[0].rooms->rooms.size(), 1u);
  EXPECT_EQ(building.floors[0].rooms->RoomOf(building.ends[0][0].subareaId), 1);
  EXPECT_FALSE(building.floors[1].rooms.has_value());
  EXPECT_FALSE(building.floors[2].available);
  EXPECT_FALSE(building.floors[2].rooms.has_value());
}

TEST(JoinFloors, PlacesWorldPositionsByTheFloorsOrigin) {
  BuildingPlan plan = ParseBuildingFile(R"(
building: H
floors: [{id: g, level: 0, map: g.yaml}, {id: f1, level: 1, map: f1.yaml}]
connectors: [{id: s, kind: stairs, time: 1, ends: [{floor: g, world: [-5, 7]}, {floor: f1, world: [4, 5]}]}]
)",
                                        "b.yaml");
  std::vector<FloorInput> inputs(2);
  // Without a turn the origin is just subtracted: (-5, 7) - (-10, 2) = (5, 5).
  inputs[0] = {Corridor(), {-10, 2, 0}, std::nullopt};
  // Turned a quarter turn at (6, 0): the world point (4, 5) is the map point (5, 2).
  inputs[1] = {Corridor(), {6, 0, std::acos(-1.0) / 2}, std::nullopt};
  const BuildingNetwork building = JoinFloors(std::move(plan), std::move(inputs));
  EXPECT_EQ(building.ends[0][0].position.x, 5);
  EXPECT_EQ(building.ends[0][0].position.y, 5);
  // A tolerance is needed here because the cosine of a quarter turn is not exactly 0 in floating
  // point.
  EXPECT_NEAR(building.ends[0][1].position.x, 5, 1e-12);
  EXPECT_NEAR(building.ends[0][1].position.y, 2, 1e-12);
  EXPECT_EQ(building.ends[0][1].subareaId, 10);
}

}  // namespace
}  // namespace atlas
