/*
 * Builds the destination kinds directly, checks the kind, id and position their constructors set,
 * and destroys one of each through a base pointer.
 */
#include "destinations/destination.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace atlas {
namespace {

TEST(Destination, EachKindStandsWhereItsLineOrPositionSays) {
  const WallSegment line(0, 0, 2, 0);
  const Exit exit(3, line);
  const Queue queue(4, line);
  const Point point(5, 1.5, 2.5, 0.75);
  const Seat seat(6, -1, 4);
  struct Case {
    // A reference to the base part, so nothing is copied or sliced; the objects above must outlive
    // the table.
    const Destination& destination;
    int kind;
    int id;
    double x;
    double y;
  };
  // A line gives its owner a position: the exit stands at the middle of (0,0)-(2,0), so x is 1,
  // and the queue at its start, so x is 0.
  const Case cases[] = {{exit, ExitKind, 3, 1, 0},
                        {queue, QueueKind, 4, 0, 0},
                        {point, PointKind, 5, 1.5, 2.5},
                        {seat, SeatKind, 6, -1, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.destination.kind, c.kind);
    EXPECT_EQ(c.destination.id, c.id);
    EXPECT_EQ(c.destination.x, c.x) << "kind " << c.kind;
    EXPECT_EQ(c.destination.y, c.y) << "kind " << c.kind;
  }
  EXPECT_EQ(exit.line, line);
  EXPECT_EQ(queue.line, line);
  EXPECT_EQ(point.parameter, 0.75);
}

TEST(Destination, DefaultsHaveNoIdAndTheirKind) {
  EXPECT_EQ(Destination().id, -1);
  EXPECT_EQ(Exit().kind, ExitKind);
  EXPECT_EQ(Exit().line, WallSegment());
  EXPECT_EQ(Point().kind, PointKind);
  EXPECT_EQ(Seat().kind, SeatKind);
  EXPECT_EQ(Queue().kind, QueueKind);
  EXPECT_EQ(Queue().id, -1);
}

TEST(Destination, DestroyedWholeThroughTheBase) {
  // Deleting through Destination pointers is defined only with a virtual destructor; the vector
  // does so at the end of the test.
  std::vector<std::unique_ptr<Destination>> all;
  all.push_back(std::make_unique<Exit>(1, WallSegment(0, 0, 1, 1)));
  all.push_back(std::make_unique<Point>(2, 0, 0, 1));
  all.push_back(std::make_unique<Seat>(3, 0, 0));
  all.push_back(std::make_unique<Queue>(4, WallSegment(0, 0, 1, 1)));
  EXPECT_EQ(all[3]->kind, QueueKind);
}

}  // namespace
}  // namespace atlas
