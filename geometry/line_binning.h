// LineBinning: bins of the plane's lines for the segment grids, so that two segments far apart on
// almost the same line are still brought together.
//
// WallSegment::Crosses rounds, and for two segments far apart on one line it can answer true.
// A grid's cells bring together the segments within kRegisterReach of each other; the line bins
// bring together the others that the crossing test can still report: a line is its angle in
// [0, pi) and its signed offset from the origin, binned so wide that two such segments always
// fall into the same or neighbouring bins.
#pragma once

#include <utility>

#include "geometry/grid_frame.h"
#include "geometry/wall_segment.h"

namespace atlas {

struct LineBinning {
  // A grid registers each segment in the cells within `registerReach` of it: two segments that
  // the cells do not bring together lie at least this far apart. It is this, or a quarter cell
  // on frames of smaller cells, so that a segment meets few cells at any scale.
  static constexpr double kRegisterReach = 1e-3;

  // A line: its angle in [0, pi) and its signed offset from the origin.
  struct Line {
    double angle = 0.0;
    double offset = 0.0;
  };
  // The key ranges (inclusive) a query of a line asks.
  struct Range {
    long long lowAngle, highAngle, lowOffset, highOffset;
  };

  double registerReach = kRegisterReach;
  double angleBin = 1.0;
  double offsetBin = 1.0;

  LineBinning() = default;
  // Bins for segments whose coordinates lie within the frame.
  explicit LineBinning(const GridFrame& frame);

  static Line LineOf(const WallSegment& s);
  // Calls add(angle key, offset key) for every bin a segment on the line is registered in: its
  // own, and, near the wrap of the angle, the bin past the wrap with the offset's sign turned.
  template <typename Add>
  void ForEachKey(const Line& line, Add add) const {
    add(Key(line.angle, angleBin), Key(line.offset, offsetBin));
    if (line.angle < 2.0 * angleBin) add(Key(line.angle + kPi, angleBin), Key(-line.offset, offsetBin));
    if (line.angle > kPi - 2.0 * angleBin) add(Key(line.angle - kPi, angleBin), Key(-line.offset, offsetBin));
  }
  // The bins that may hold a segment that can cross one on `line` through rounding: its own and
  // the neighbours on the sides where a bin boundary is near.
  Range Nearby(const Line& line) const;

 private:
  static constexpr double kPi = 3.141592653589793;
  static long long Key(double value, double width);
};

}  // namespace atlas
