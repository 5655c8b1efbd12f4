// Destinations: the places occupants head for, one class per kind.
//
// `Destination` is the polymorphic base (its destructor is its only virtual operation); `Exit`,
// `Point`, `Seat` and `Queue` derive from it publicly and virtually and set `kind`. Fields the
// kind's default constructor has no value for (the position, `parameter`) start at 0 rather
// than being left unset; a plain `Destination` has kind -1.
#pragma once

#include "geometry/wall_segment.h"

namespace atlas {

enum DestinationKind { ExitKind = 0, PointKind = 1, SeatKind = 2, QueueKind = 3 };

class Destination {
 public:
  int kind = -1;
  int id = -1;
  double x = 0.0;
  double y = 0.0;

  Destination() = default;
  Destination(int destinationId, double positionX, double positionY) : id(destinationId), x(positionX), y(positionY) {}
  virtual ~Destination() = default;
  Destination(const Destination&) = default;
  Destination& operator=(const Destination&) = default;
};

// An opening; it stands at the middle of `line`.
class Exit : public virtual Destination {
 public:
  WallSegment line;

  Exit();
  Exit(int exitId, const WallSegment& opening);
};

// A place with a free parameter of the occupant model.
class Point : public virtual Destination {
 public:
  double parameter = 0.0;

  Point();
  Point(int pointId, double positionX, double positionY, double freeParameter);
};

class Seat : public virtual Destination {
 public:
  Seat();
  Seat(int seatId, double positionX, double positionY);
};

// A queue along `line`; it stands at the line's start, where the queue is served.
class Queue : public virtual Destination {
 public:
  WallSegment line;

  Queue();
  Queue(int queueId, const WallSegment& queueLine);
};

}  // namespace atlas
