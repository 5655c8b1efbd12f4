/*
 * Checks WallSegment: how it stores its points, when two segments intersect or cross, where they
 * meet, and the shortest connection from a point to a segment. The meeting rules run as a table of
 * named cases; the other tests use segments along the axes, so that the expected numbers can be
 * read off.
 */
#include "geometry/wall_segment.h"

#include <gtest/gtest.h>

namespace atlas {
namespace {

TEST(WallSegment, ConstructionFromTwoPointsStoresDirectionThenStart) {
  const WallSegment s(1, 5, 3, 2);
  EXPECT_EQ(s.start, Vec2(1, 5));
  // End minus start, not scaled to unit length: (3 - 1, 2 - 5).
  EXPECT_EQ(s.direction, Vec2(2, -3));
  EXPECT_EQ(s.End(), Vec2(3, 2));
  EXPECT_EQ(s.Reversed(), WallSegment(3, 2, 1, 5));
  EXPECT_EQ(s.Midpoint(), Vec2(2, 3.5));
}

// Touching at an end point counts as intersecting but not as crossing, which needs a point inside
// both segments. Parallel segments do neither, even where they overlap on one line.
struct MeetingCase {
  const char* name;
  WallSegment s, t;
  bool intersects, crosses;
};

class WallSegmentMeeting : public testing::TestWithParam<MeetingCase> {};

TEST_P(WallSegmentMeeting, IntersectsAndCrossesAgreeWithTheCase) {
  const MeetingCase& c = GetParam();
  // Asked only from s to t, which is why the T meeting stands in the table in both orders.
  EXPECT_EQ(c.s.Intersects(c.t), c.intersects);
  EXPECT_EQ(c.s.Crosses(c.t), c.crosses);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WallSegmentMeeting,
    testing::Values(MeetingCase{"ProperCrossing", {0, 0, 2, 2}, {0, 2, 2, 0}, true, true},
                    MeetingCase{"SharedEndPoint", {0, 0, 1, 0}, {1, 0, 1, 1}, true, false},
                    MeetingCase{"CollinearOverlap", {0, 0, 2, 0}, {1, 0, 3, 0}, false, false},
                    MeetingCase{"Parallel", {0, 0, 2, 0}, {0, 1, 2, 1}, false, false},
                    MeetingCase{"TMeetingEndOnMiddle", {0, 0, 2, 0}, {1, 0, 1, 1}, true, false},
                    MeetingCase{"TMeetingMiddleOnEnd", {1, 0, 1, 1}, {0, 0, 2, 0}, true, false},
                    MeetingCase{"Apart", {0, 0, 1, 0}, {2, -1, 2, 1}, false, false}),
    [](const testing::TestParamInfo<MeetingCase>& instance) { return instance.param.name; });

TEST(WallSegment, CrossingParameterAndIntersectionPoint) {
  const WallSegment s(0, 0, 4, 0);
  const WallSegment t(1, -1, 1, 1);
  // The fraction of s, not of t, at which they meet: 1 of 4.
  EXPECT_DOUBLE_EQ(s.CrossingParameter(t), 0.25);
  EXPECT_EQ(s.IntersectionPoint(t), Vec2(1, 0));
}

TEST(WallSegment, ShortestConnectionToInsideFootEndPointAndOnSegment) {
  const WallSegment s(0, 0, 2, 0);
  // The connection starts at the given point and ends on the segment.
  EXPECT_EQ(s.ShortestConnection(1, 1, 0), WallSegment(1, 1, 1, 0));
  EXPECT_EQ(s.ShortestConnection(3, 1, 0), WallSegment(3, 1, 2, 0));
  EXPECT_EQ(s.ShortestConnection(1, 0, 0).Length(), 0.0);
}

TEST(WallSegment, ShortestConnectionToZeroLengthSegmentEndsAtItsPoint) {
  const WallSegment point(2, 3, 2, 3);
  // A zero direction has no perpendicular foot to compute, so the end point must answer.
  EXPECT_EQ(point.ShortestConnection(5, 7, 0), WallSegment(5, 7, 2, 3));
}

TEST(WallSegment, ShortestConnectionTieGoesToTheEndPoint) {
  const WallSegment s(0, 0, 2, 0);
  // Perpendicular foot at the start itself is not strictly inside: the nearer end wins, and
  // at equal distance the end point.
  EXPECT_EQ(s.ShortestConnection(0, 1, 0), WallSegment(0, 1, 0, 0));
  // The point lies on the segment's own line, past its end: 4 from the end and 6 from the start.
  const WallSegment vertical(0, -1, 0, 1);
  EXPECT_EQ(vertical.ShortestConnection(0, 5, 0).End(), Vec2(0, 1));
}

TEST(WallSegment, ShortestConnectionHonoursMargin) {
  const WallSegment s(0, 0, 4, 0);
  // The nearest point is the start, but a margin of 1 moves the connection's end 1 along the
  // segment, to (1, 0).
  EXPECT_EQ(s.ShortestConnection(0, 1, 1), WallSegment(0, 1, 1, 0));
}

}  // namespace
}  // namespace atlas
