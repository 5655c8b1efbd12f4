// StageClock: the milliseconds a run's stages take, for the reports the benchmarks read.
//
//   StageClock clock;
//   Threshold(map);
//   report.thresholdMs = clock.Lap();
#pragma once

#include <chrono>

namespace atlas {

// Milliseconds since `start` on the steady clock.
inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

class StageClock {
 public:
  // Milliseconds since the last lap (or since construction).
  double Lap() {
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last).count();
    last = now;
    return ms;
  }

 private:
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

}  // namespace atlas
