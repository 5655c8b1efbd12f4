#include "destinations/destination.h"

namespace atlas {

Exit::Exit() { kind = ExitKind; }

Exit::Exit(int id, const WallSegment& line) : Destination(id, line.Midpoint().x, line.Midpoint().y), line(line) {
  kind = ExitKind;
}

Point::Point() { kind = PointKind; }

Point::Point(int id, double x, double y, double parameter) : Destination(id, x, y), parameter(parameter) {
  kind = PointKind;
}

Seat::Seat() { kind = SeatKind; }

Seat::Seat(int id, double x, double y) : Destination(id, x, y) { kind = SeatKind; }

Queue::Queue() { kind = QueueKind; }

Queue::Queue(int id, const WallSegment& line) : Destination(id, line.start.x, line.start.y), line(line) {
  kind = QueueKind;
}

}  // namespace atlas
