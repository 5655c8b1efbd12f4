// worker_pool_bench [--passes N]: what a pass of the decomposition's worker pool costs.
//
// For 1, 2, 4 and 8 workers it runs N passes (2,000 unless given) of one WorkerPool back to back,
// as the decomposition's batches do: passes with no items, which cost only the hand-out and the
// wait for the threads that took part, and passes of 512 items of about 0.1 microseconds each
// (about 40 microseconds of work on one core), as short as the passes of a small map. It prints
// the mean and the fastest pass and, for the short passes, the mean against one worker's.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/parallel_blocks.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PassTimes {
  double meanUs = 0.0;
  double fastestUs = 0.0;
};

PassTimes TimePasses(atlas::WorkerPool& pool, int workers, long items, long passes) {
  std::atomic<long> sink{0};
  double total = 0.0;
  double fastest = 1e300;
  for (long p = 0; p < passes; ++p) {
    const Clock::time_point start = Clock::now();
    pool.ForBlocks(items, 8, workers, [&](int, long first, long last) {
      long sum = 0;
      for (long i = first; i < last; ++i) {
        for (long k = 0; k < 160; ++k) sum += (i * k) ^ k;
      }
      sink.fetch_add(sum, std::memory_order_relaxed);
    });
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    total += us;
    fastest = std::min(fastest, us);
  }
  return {total / passes, fastest};
}

}  // namespace

int main(int argc, char** argv) {
  long passes = 2000;
  if (argc == 3 && std::strcmp(argv[1], "--passes") == 0) {
    char* end = nullptr;
    passes = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || passes < 1 || passes > 1000000) {
      std::fprintf(stderr, "Error: --passes \"%s\" is not a whole number from 1 to 1000000\n", argv[2]);
      return 2;
    }
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: worker_pool_bench [--passes N]\n");
    return 2;
  }
  constexpr long kShortPassItems = 512;
  std::printf("WorkerPool: %ld passes each, microseconds per pass (mean / fastest)\n", passes);
  std::printf("%-8s %18s %18s %10s\n", "workers", "empty pass", "short pass", "vs 1");
  double oneWorkerUs = 0.0;
  for (const int workers : {1, 2, 4, 8}) {
    atlas::WorkerPool pool;
    const PassTimes empty = TimePasses(pool, workers, 0, passes);
    const PassTimes brief = TimePasses(pool, workers, kShortPassItems, passes);
    if (workers == 1) oneWorkerUs = brief.meanUs;
    std::printf("%-8d %9.1f / %6.1f %9.1f / %6.1f %10.2f\n", workers, empty.meanUs, empty.fastestUs, brief.meanUs,
                brief.fastestUs, brief.meanUs / oneWorkerUs);
  }
  return 0;
}
