// MakeAreaInfo's mapping of a network to the area reply, and AreaInfoServiceSVC_impl through a
// real ORB reading the network published in a store.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "service_orb.h"
#include "services/area_info_service.h"
#include "test_support.h"

namespace atlas {
namespace {

// The tests build subareas by hand, flatten them with AreaRecordsOf and compare what MakeAreaInfo
// makes of the records, field by field. The last test puts a store and a servant between the two,
// so the same records travel through Publish and a CORBA request. Corners run from (x0, y0) along
// x first, and the expected vertices depend on that order. Coordinates are compared exactly,
// because the mapping should not compute new ones.
Subarea Rectangle(int id, double x0, double y0, double x1, double y1) {
  return Subarea(id, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Checks the end points in order, so a border reported from its far end fails.
void ExpectBorder(const Pax::AreaLink& link, int id, double x1, double y1, double x2, double y2) {
  EXPECT_EQ(link.id, id);
  EXPECT_EQ(link.boder.p1.x, x1);
  EXPECT_EQ(link.boder.p1.y, y1);
  EXPECT_EQ(link.boder.p2.x, x2);
  EXPECT_EQ(link.boder.p2.y, y2);
}

// Two rooms side by side, ids 3 and 8, linked across x = 2 from y = 0 to y = 1.
SubareaList TwoLinkedRooms() {
  Subarea left = Rectangle(3, 0.0, 0.0, 2.0, 1.0);
  Subarea right = Rectangle(8, 2.0, 0.0, 4.0, 1.0);
  // Given two vectors, the segment is a start and an extent, not two end points: (2, 0) plus (0,
  // 1) ends at (2, 1), as the replies show.
  const WallSegment border(Vec2(2.0, 0.0), Vec2(0.0, 1.0));
  // Both sides get the same segment, so neither reply should reverse it.
  left.AddLink(8, border);
  right.AddLink(3, border);
  return SubareaList(SubareaSequence{left, right});
}

class AreaReplyTest : public ::testing::Test {
 protected:
  // Pax types are built only after the ORB is up.
  void SetUp() override { runtime_test::clientOrb(); }
};

TEST_F(AreaReplyTest, LinkedPairReportsTheSameBorderOnBothSides) {
  const std::vector<AreaRecord> areas = AreaRecordsOf(TwoLinkedRooms());
  // The _var owns the returned reply and frees it; `areas` stays with the test.
  Pax::TimedAreaInfo_var reply = MakeAreaInfo(&areas, 0);
  ASSERT_EQ(reply->data.length(), 2u);
  EXPECT_EQ(reply->data[0].id, 3);
  EXPECT_EQ(reply->data[1].id, 8);
  for (CORBA::ULong i = 0; i < 2; ++i) {
    // Networks carry no count of people here, so the population is expected to be 0.
    EXPECT_EQ(reply->data[i].population, 0);
    ASSERT_EQ(reply->data[i].links.length(), 1u);
  }
  ExpectBorder(reply->data[0].links[0], 8, 2.0, 0.0, 2.0, 1.0);
  ExpectBorder(reply->data[1].links[0], 3, 2.0, 0.0, 2.0, 1.0);
  const Pax::AreaInfo& left = reply->data[0];
  ASSERT_EQ(left.vertexes.length(), 4u);
  const double expected[4][2] = {{0.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}, {0.0, 1.0}};
  for (CORBA::ULong k = 0; k < 4; ++k) {
    EXPECT_EQ(left.vertexes[k].x, expected[k][0]);
    EXPECT_EQ(left.vertexes[k].y, expected[k][1]);
  }
}

TEST_F(AreaReplyTest, EveryLinkToOneNeighbourReportsTheFirstBorder) {
  Subarea hall = Rectangle(1, 0.0, 0.0, 2.0, 4.0);
  hall.AddLink(5, WallSegment(2.0, 0.0, 2.0, 1.0));
  // The reply finds a border by the neighbour's id, so this second link to 5 comes back with the
  // first one's border, y from 0 to 1, and its own, from 2 to 3.5, does not appear.
  hall.AddLink(5, WallSegment(2.0, 2.0, 2.0, 3.5));
  hall.AddLink(6, WallSegment(0.0, 4.0, 1.5, 4.0));
  const std::vector<AreaRecord> areas = AreaRecordsOf(SubareaList(SubareaSequence{hall}));
  Pax::TimedAreaInfo_var reply = MakeAreaInfo(&areas, 0);
  ASSERT_EQ(reply->data[0].links.length(), 3u);
  ExpectBorder(reply->data[0].links[0], 5, 2.0, 0.0, 2.0, 1.0);
  ExpectBorder(reply->data[0].links[1], 5, 2.0, 0.0, 2.0, 1.0);
  // The link to another neighbour keeps its own border, so the repetition is confined to equal
  // ids.
  ExpectBorder(reply->data[0].links[2], 6, 0.0, 4.0, 1.5, 4.0);
}

TEST_F(AreaReplyTest, SubareasWithoutLinksKeepTheirOrderAndIds) {
  const std::vector<AreaRecord> areas =
      AreaRecordsOf(SubareaList(SubareaSequence{Rectangle(9, 0, 0, 1, 1), Rectangle(2, 5, 5, 6, 6)}));
  Pax::TimedAreaInfo_var reply = MakeAreaInfo(&areas, 0);
  ASSERT_EQ(reply->data.length(), 2u);
  // 9 stays ahead of 2: areas are neither sorted by id nor renumbered.
  EXPECT_EQ(reply->data[0].id, 9);
  EXPECT_EQ(reply->data[1].id, 2);
  EXPECT_EQ(reply->data[0].links.length(), 0u);
  // Vertex 2 is the corner opposite the first, (x1, y1).
  EXPECT_EQ(reply->data[1].vertexes[2].x, 6.0);
}

TEST_F(AreaReplyTest, NoNetworkGivesEmptyDataWithTheStamp) {
  Pax::TimedAreaInfo_var reply = MakeAreaInfo(nullptr, 12345);
  EXPECT_EQ(reply->data.length(), 0u);
  // The stamp is given in milliseconds: 12345 splits into 12 s and 345 ms, which is 345,000,000
  // ns.
  EXPECT_EQ(reply->tm.sec, 12u);
  EXPECT_EQ(reply->tm.nsec, 345000000u);
}

TEST_F(AreaReplyTest, TheServantReadsTheComponentsCurrentNetwork) {
  NetworkStore store;
  CORBA::Object_var object = service_test::Activate(new AreaInfoServiceSVC_impl(store));
  Pax::AreaInfoService_var service = Pax::AreaInfoService::_narrow(object);

  // Asked before anything is published: the servant must answer with an empty reply, not an
  // exception.
  Pax::TimedAreaInfo_var none = service->getAreaInfo();
  EXPECT_EQ(none->data.length(), 0u);
  // Published after the servant was built, so a network read once at construction would not be
  // seen.
  store.Publish(AreaRecordsOf(TwoLinkedRooms()));
  Pax::TimedAreaInfo_var built = service->getAreaInfo();
  EXPECT_EQ(built->data.length(), 2u);
  // Stamps are the time of each request, never earlier than the one before.
  EXPECT_GE(std::uint64_t{built->tm.sec} * 1000 + built->tm.nsec / 1000000,
            std::uint64_t{none->tm.sec} * 1000 + none->tm.nsec / 1000000);
  // Clearing leads back to the empty reply; the servant must not hold on to the two rooms it
  // served before.
  store.Clear();
  Pax::TimedAreaInfo_var discarded = service->getAreaInfo();
  EXPECT_EQ(discarded->data.length(), 0u);
}

}  // namespace
}  // namespace atlas
