// RunStop: asks a pipeline run on another thread to stop within moments.
//
// The run looks at it between its stages, at every step the converter reports (one per traced
// chain), and through the StopToken of its ParallelContext inside the decomposition's steps
// (at every block of their passes and every few steps of their ordered loops); once asked, it
// ends there with the error kind kStopped and no network. Asking cannot be taken back: a
// component asks as it exits.
//
//   RunStop stop;                                    // owned by the component
//   BuildSpatialNetwork(settings, observer, files, &stop);   // on the activation's thread
//   stop.Request();                                  // on the thread that shuts it down
#pragma once

#include <atomic>
#include <stdexcept>

#include "geometry/stop_token.h"

namespace atlas {

class RunStop {
 public:
  void Request() { requested.store(true, std::memory_order_relaxed); }
  bool Requested() const { return requested.load(std::memory_order_relaxed); }
  // Asked once Request() is called; the token must not outlive this RunStop.
  StopToken Token() const { return StopToken(requested); }

 private:
  std::atomic<bool> requested{false};
};

// Thrown inside a run that was asked to stop; the run turns it into its kStopped error.
class RunStopped : public std::runtime_error {
 public:
  RunStopped() : std::runtime_error("the run was stopped") {}
};

// Throws RunStopped when `stop` is given and asked.
inline void StopIfRequested(const RunStop* stop) {
  if (stop != nullptr && stop->Requested()) throw RunStopped();
}

}  // namespace atlas
