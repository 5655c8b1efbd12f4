// StopToken: how another thread asks the long passes of a ParallelContext (the decomposition's
// steps, the converter's outline) to end early.
//
//   std::atomic<bool> asked{false};                          // set by the thread that ends the work
//   const ParallelContext parallel(pool, AvailableWorkers(), StopToken(asked));
//   DecomposeConvex(walls, parallel);                        // throws ComputationStopped once asked
//
// Every block of a pass looks at it before it starts, and the long ordered loops every
// kStopInterval steps. A token made without a flag is never asked; work that is not asked to stop
// gives what it always gave.
#pragma once

#include <atomic>
#include <stdexcept>

namespace atlas {

// Thrown by work whose StopToken was asked; the records under construction are dropped.
class ComputationStopped : public std::runtime_error {
 public:
  ComputationStopped() : std::runtime_error("the computation was stopped") {}
};

class StopToken {
 public:
  // Steps of an ordered loop between two looks: each costs microseconds at most, so a stop is
  // seen within milliseconds while the look costs nothing next to the steps.
  static constexpr long kStopInterval = 256;

  StopToken() = default;
  // Asked once `flag` is true; `flag` must outlive the token and its copies.
  explicit StopToken(const std::atomic<bool>& flag) : asked(&flag) {}

  bool Asked() const { return asked != nullptr && asked->load(std::memory_order_relaxed); }
  void ThrowIfAsked() const {
    if (Asked()) throw ComputationStopped();
  }
  // ThrowIfAsked at every kStopInterval-th step of an ordered loop.
  void ThrowIfAskedAt(long step) const {
    if (step % kStopInterval == 0) ThrowIfAsked();
  }

 private:
  const std::atomic<bool>* asked = nullptr;
};

}  // namespace atlas
