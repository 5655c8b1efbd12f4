// ConversionObserver: what the map converter shows while it runs, for whoever reports it.
//
// The converter prints nothing itself; a console front end turns these calls into its progress
// lines, a benchmark or a test passes nothing (or its own observer). Every method has an empty
// default, so an observer overrides only what it shows.
//
//   ConsoleReporter console(std::cout, std::cerr);
//   converter.observer = &console;
#pragma once

#include <vector>

#include "geometry/wall_segment.h"

namespace atlas {

class ConversionObserver {
 public:
  virtual ~ConversionObserver() = default;
  // Before the map image is read.
  virtual void ConversionStarted() {}
  // `count` more steps of the conversion are done: one per stage and one per traced chain.
  virtual void ConversionProgress(int /*count*/) {}
  // The walls are complete (image frame), right before Convert returns them.
  virtual void ConversionFinished(const std::vector<WallSegment>& /*walls*/) {}
};

}  // namespace atlas
