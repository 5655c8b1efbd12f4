/*
 * Constructors that give each kind of destination its position and its tag. Destination is a
 * virtual base, so the most derived class constructs it: a class derived from one of these must
 * pass id and position to Destination itself, or they stay at -1 and 0.
 */
#include "destinations/destination.h"

namespace atlas {

Exit::Exit() { kind = ExitKind; }

// The position comes from the parameter, as the base is built before the member line.
Exit::Exit(int exitId, const WallSegment& opening)
    : Destination(exitId, opening.Midpoint().x, opening.Midpoint().y), line(opening) {
  kind = ExitKind;
}

Point::Point() { kind = PointKind; }

Point::Point(int pointId, double positionX, double positionY, double freeParameter)
    : Destination(pointId, positionX, positionY), parameter(freeParameter) {
  kind = PointKind;
}

Seat::Seat() { kind = SeatKind; }

Seat::Seat(int seatId, double positionX, double positionY) : Destination(seatId, positionX, positionY) {
  kind = SeatKind;
}

Queue::Queue() { kind = QueueKind; }

Queue::Queue(int queueId, const WallSegment& queueLine)
    : Destination(queueId, queueLine.start.x, queueLine.start.y), line(queueLine) {
  kind = QueueKind;
}

}  // namespace atlas
