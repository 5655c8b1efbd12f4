/*
 * Counts the processors open to the process and turns an item count into workers and a block size.
 */
#include "geometry/parallel_context.h"

#include <sched.h>

namespace atlas {

int AvailableWorkers() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int cores = sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
  return std::clamp(cores, 1, kMaxWorkers);
}

// With `most` and `cap` at 8, 1000 items at grain 32 give 1000 / 32 = 31, cut to 8 workers, and
// blocks of 1000 / 64 = 15.
PassPlan ParallelContext::Plan(long count, long grain, int cap) const {
  const long perWorker = std::max(fixedGrain > 0 ? fixedGrain : grain, 1L);
  PassPlan plan;
  plan.workers = static_cast<int>(std::clamp(count / perWorker, 1L, static_cast<long>(std::min(most, cap))));
  plan.block = std::clamp(count / (8L * plan.workers), 1L, perWorker);
  return plan;
}

}  // namespace atlas
