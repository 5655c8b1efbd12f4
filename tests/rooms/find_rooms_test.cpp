// FindRooms on small drawn floor plans, each taken through the converter, the decomposition and
// the network as the pipeline takes a map, so the rooms stand on real pieces.
#include "rooms/find_rooms.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geometry/map_frame.h"
#include "network/make_subareas.h"
#include "network/subarea_list.h"
#include "pipeline/parameter_defaults.h"
#include "rooms/room_labels.h"
#include "vectorize/farthest_free_point.h"
#include "vectorize/map_converter.h"

namespace atlas {
namespace {

constexpr double kScale = 0.05;  // metres per pixel

// Pixels of a length in metres.
int Px(double metres) { return static_cast<int>(std::lround(metres / kScale)); }

// A map of `width` x `height` metres, all obstacle; Open() carves free rectangles into it.
struct FloorPlan {
  cv::Mat grey;
  FloorPlan(double width, double height) : grey(Px(height), Px(width), CV_8UC1, cv::Scalar(255)) {}
  // Free space from (x0, y0) to (x1, y1), metres from the image's top-left corner.
  FloorPlan& Open(double x0, double y0, double x1, double y1) {
    grey(cv::Rect(Px(x0), Px(y0), Px(x1) - Px(x0), Px(y1) - Px(y0))).setTo(0);
    return *this;
  }
  FloorPlan& Block(double x0, double y0, double x1, double y1) {
    grey(cv::Rect(Px(x0), Px(y0), Px(x1) - Px(x0), Px(y1) - Px(y0))).setTo(255);
    return *this;
  }
};

struct Found {
  RoomPlan plan;
  ConvexDecomposition decomposition;
  SubareaSequence network;
  cv::Size size;
};

Found FindIn(const FloorPlan& floor, double radius) {
  Found found;
  MapConverter converter(kDefaultTurnWindow, kDefaultCornerCosine, kScale);
  const std::vector<WallSegment> walls = converter.Convert(floor.grey.clone());
  found.size = converter.freeSpace.size();
  found.decomposition = DecomposeConvex(MapFrame(converter.freeSpace.rows, kScale).FromImage(walls));
  SubareaList list(MakeSubareas(found.decomposition, 2.0 * radius));
  found.network = std::move(list).KeepReachable(FarthestFreePoint(converter.freeSpace, kScale));
  found.plan = FindRooms(found.decomposition, converter.freeSpace, kScale, found.network);
  return found;
}

// Two rooms of 5 x 5 m, side by side, a wall of 0.2 m between them with a door `door` wide.
FloorPlan TwoRooms(double door) {
  FloorPlan floor(12.0, 7.0);
  floor.Open(0.5, 0.5, 5.5, 5.5).Open(5.7, 0.5, 10.7, 5.5);
  floor.Open(5.4, 3.0 - door / 2, 5.8, 3.0 + door / 2);
  return floor;
}

// Every root piece is in exactly one room, and so is every subarea of the network.
void ExpectRoomsPartitionThePieces(const Found& found) {
  std::set<int> seen;
  for (const Room& room : found.plan.rooms) {
    for (int piece : room.pieces) {
      EXPECT_TRUE(seen.insert(piece).second) << "piece " << piece << " in two rooms";
      EXPECT_EQ(found.plan.RoomOf(piece), room.number);
    }
  }
  for (const Subarea& subarea : found.network) EXPECT_GT(found.plan.RoomOf(subarea.Id()), 0) << subarea.Id();
}

TEST(FindRoomsTest, ADoorSplitsTwoRoomsAndIsMeasuredInMetres) {
  const Found found = FindIn(TwoRooms(0.9), 0.3);
  ASSERT_EQ(found.plan.rooms.size(), 2U);
  ASSERT_EQ(found.plan.doors.size(), 1U);
  const Door& door = found.plan.doors[0];
  EXPECT_EQ(door.roomA, 1);
  EXPECT_EQ(door.roomB, 2);
  EXPECT_NEAR(door.width, 0.9, 0.2);  // the traced jambs' corners are bevelled by a few pixels
  EXPECT_NEAR(door.position.x, 5.6, 0.3);
  EXPECT_NEAR(door.position.y, 7.0 - 3.0, 0.2);  // y up from the bottom edge
  EXPECT_FALSE(door.linkBorders.empty()) << "a robot of 0.6 m fits through a door of 0.9 m";
  for (const Room& room : found.plan.rooms) {
    EXPECT_NEAR(room.area, 25.0, 1.5) << "room " << room.number;
    EXPECT_EQ(room.kind, RoomKind::kRoom);
    EXPECT_EQ(room.doors, std::vector<int>{1});
    ASSERT_FALSE(room.outline.empty());
    EXPECT_FALSE(room.subareas.empty());
  }
  // Numbered left to right at the same height.
  EXPECT_LT(found.plan.rooms[0].outline[0][0].x, 5.5);
  ExpectRoomsPartitionThePieces(found);
}

TEST(FindRoomsTest, RoomsDoNotDependOnTheRobotButTheirSubareasAndLinkBordersDo) {
  const Found small = FindIn(TwoRooms(0.9), 0.3);
  const Found large = FindIn(TwoRooms(0.9), 0.6);  // 1.2 m: does not fit through
  ASSERT_EQ(large.plan.rooms.size(), 2U);
  ASSERT_EQ(large.plan.doors.size(), 1U);
  EXPECT_TRUE(large.plan.doors[0].linkBorders.empty());
  for (std::size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(large.plan.rooms[r].pieces, small.plan.rooms[r].pieces);
    EXPECT_DOUBLE_EQ(large.plan.rooms[r].area, small.plan.rooms[r].area);
  }
  // The network of the large robot keeps one room only.
  const int withSubareas = static_cast<int>(!large.plan.rooms[0].subareas.empty()) +
                           static_cast<int>(!large.plan.rooms[1].subareas.empty());
  EXPECT_EQ(withSubareas, 1);
  ExpectRoomsPartitionThePieces(large);
}

TEST(FindRoomsTest, PassagesThatAreNoDoorsJoinTheSpaces) {
  struct Case {
    const char* what;
    FloorPlan floor;
  };
  FloorPlan narrowing(14.0, 4.0);  // a corridor of 2 m narrowing to 1.7 m over 1 m
  narrowing.Open(0.5, 1.0, 13.5, 3.0).Block(6.5, 1.0, 7.5, 1.3);
  FloorPlan furnished(9.0, 9.0);  // a room with three tables of 2.4 m2 standing free, 0.8 m apart
  furnished.Open(0.5, 0.5, 8.5, 8.5).Block(1.7, 3.5, 2.9, 5.5).Block(3.7, 3.5, 4.9, 5.5).Block(5.7, 3.5, 6.9, 5.5);
  const Case cases[] = {
      {"an opening of 3 m", TwoRooms(3.0)},
      {"a corridor that narrows a little", narrowing},
      {"furniture standing free", furnished},
  };
  for (const Case& c : cases) {
    const Found found = FindIn(c.floor, 0.2);
    EXPECT_EQ(found.plan.rooms.size(), 1U) << c.what;
    EXPECT_TRUE(found.plan.doors.empty()) << c.what;
    ExpectRoomsPartitionThePieces(found);
  }
}

TEST(FindRoomsTest, ALongHallWithManyDoorsIsACorridor) {
  FloorPlan floor(22.0, 8.0);
  floor.Open(0.5, 5.0, 21.5, 7.0);  // the corridor, 21 x 2 m
  for (int k = 0; k < 4; ++k) {
    const double left = 0.5 + 5.2 * k;
    floor.Open(left, 0.5, left + 5.0, 4.8);                  // a room of 5 x 4.3 m
    floor.Open(left + 2.0, 4.7, left + 2.9, 5.1);            // its door of 0.9 m
  }
  const Found found = FindIn(floor, 0.2);
  ASSERT_EQ(found.plan.rooms.size(), 5U);
  EXPECT_EQ(found.plan.doors.size(), 4U);
  int corridors = 0;
  for (const Room& room : found.plan.rooms) {
    if (room.kind != RoomKind::kCorridor) continue;
    ++corridors;
    EXPECT_EQ(room.doors.size(), 4U);
    EXPECT_NEAR(room.area, 42.0, 2.0);
  }
  EXPECT_EQ(corridors, 1);
  // The corridor lies at the bottom of the map, so it comes last.
  EXPECT_EQ(found.plan.rooms[4].kind, RoomKind::kCorridor);
  for (const Door& door : found.plan.doors) EXPECT_NEAR(door.width, 0.9, 0.2) << door.number;
  ExpectRoomsPartitionThePieces(found);
}

TEST(FindRoomsTest, TheLabelImageGivesEachPixelItsRoomsNumber) {
  const Found found = FindIn(TwoRooms(0.9), 0.3);
  const cv::Mat labels = RoomLabels(found.plan, found.size, kScale);
  ASSERT_EQ(labels.type(), CV_16U);
  ASSERT_EQ(labels.size(), found.size);
  EXPECT_EQ(labels.at<std::uint16_t>(Px(3.0), Px(3.0)), 1);
  EXPECT_EQ(labels.at<std::uint16_t>(Px(3.0), Px(8.0)), 2);
  EXPECT_EQ(labels.at<std::uint16_t>(Px(0.2), Px(0.2)), 0);  // outside
  EXPECT_EQ(labels.at<std::uint16_t>(Px(1.0), Px(5.6)), 0);  // in the wall between
  for (const Room& room : found.plan.rooms) {
    const double pixels = cv::countNonZero(labels == room.number);
    EXPECT_NEAR(pixels * kScale * kScale, room.area, 0.05 * room.area) << room.number;
  }
}

// The decomposition covers an obstacle that stands in the free space, and the network links its
// pieces, so the room holds it: its outline follows the walls, and every subarea is in a room.
TEST(FindRoomsTest, AnObstacleStandingInARoomIsInsideItsOutline) {
  FloorPlan floor(10.0, 10.0);
  floor.Open(0.5, 0.5, 9.5, 9.5).Block(3.5, 3.5, 6.5, 6.5);  // a block of 9 m2 in the middle
  const Found found = FindIn(floor, 0.2);
  ASSERT_EQ(found.plan.rooms.size(), 1U);
  const Room& room = found.plan.rooms[0];
  ASSERT_EQ(room.outline.size(), 1U);
  double twice = 0.0;
  const std::vector<Vec2>& ring = room.outline[0];
  for (std::size_t i = 0; i < ring.size(); ++i) {
    twice += ring[i].x * ring[(i + 1) % ring.size()].y - ring[(i + 1) % ring.size()].x * ring[i].y;
  }
  EXPECT_NEAR(0.5 * twice, 81.0, 1.0) << "counter-clockwise, the walls' square";
  EXPECT_NEAR(room.area, 0.5 * twice, 0.5);
  ExpectRoomsPartitionThePieces(found);
}

// A free space narrower than a clearance cell once left its subareas in no room.
TEST(FindRoomsTest, FreeSpaceNarrowerThanACellIsStillInARoom) {
  FloorPlan floor(6.0, 2.0);
  floor.Open(0.5, 0.9, 5.5, 1.05);  // 0.15 m wide
  const Found found = FindIn(floor, 0.0);
  ASSERT_FALSE(found.network.empty());
  ASSERT_EQ(found.plan.rooms.size(), 1U);
  ExpectRoomsPartitionThePieces(found);
}

// A map drawn in pixels, '.' free and '#' blocked, one string per row from the top.
cv::Mat DrawnMap(const std::vector<std::string>& rows) {
  cv::Mat grey(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), CV_8UC1, cv::Scalar(255));
  for (int r = 0; r < grey.rows; ++r) {
    for (int c = 0; c < grey.cols; ++c) {
      if (rows[r][c] == '.') grey.at<std::uint8_t>(r, c) = 0;
    }
  }
  return grey;
}

// Walls traced coarsely left a piece outside the concave outline holding as many open cell
// centres as the free space's own, and the free space's pieces were taken for the outside.
TEST(FindRoomsTest, OutsidePiecesHoldingAsManyOpenCellsAsTheFreeSpaceDoNotPushItOut) {
  const double scale = 0.1;
  MapConverter converter(5, 0.2549019607843137, scale);
  const std::vector<WallSegment> walls = converter.Convert(DrawnMap({
      "....................",
      "......##.###########",
      "#############.......",
      ".################...",
      "..##############..##",
      ".###..##.#####.....#",
      "###############.....",
      "################....",
      ".################...",
      "..################..",
      "...################.",
      "...#################",
      "...#################",
      "####################",
      "####################",
  }));
  Found found;
  found.decomposition = DecomposeConvex(MapFrame(converter.freeSpace.rows, scale).FromImage(walls));
  SubareaList list(MakeSubareas(found.decomposition, 1.0));
  found.network = std::move(list).KeepReachable(FarthestFreePoint(converter.freeSpace, scale));
  found.plan = FindRooms(found.decomposition, converter.freeSpace, scale, found.network);
  ASSERT_FALSE(found.network.empty());
  ASSERT_FALSE(found.plan.rooms.empty());
  ExpectRoomsPartitionThePieces(found);
}

TEST(FindRoomsTest, NoPiecesOrNoFreeSpaceGiveNoRooms) {
  const RoomPlan none = FindRooms(ConvexDecomposition{}, cv::Mat(), kScale, {});
  EXPECT_TRUE(none.rooms.empty());
  EXPECT_TRUE(none.doors.empty());
  const Found found = FindIn(TwoRooms(0.9), 0.3);
  const RoomPlan blank = FindRooms(found.decomposition, cv::Mat(), kScale, found.network);
  EXPECT_TRUE(blank.rooms.empty());
  EXPECT_EQ(blank.roomOfPiece.size(), found.decomposition.pieces.size());
}

}  // namespace
}  // namespace atlas
