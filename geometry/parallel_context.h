// ParallelContext: the threads one run may use, handed by the pipeline to every stage that
// splits a pass among workers (the converter and the decomposition), with the one rule that
// says how many workers a pass takes and how large the blocks they take turns at are.
//
//   WorkerPool pool;
//   const ParallelContext parallel(pool, AvailableWorkers());
//   const PassPlan plan = parallel.Plan(walls.size(), 32);
//   std::vector<std::vector<int>> found(plan.workers);
//   parallel.ForBlocks(plan, walls.size(), [&](int worker, long first, long last) { ... });
//
// A pass names its grain: how many of its items cost about what handing a parked thread its
// work costs. That is the only figure a pass chooses; a context without a pool runs every pass
// on the calling thread, in the same blocks. A context given a StopToken ends a pass that is
// asked to stop at its next block with ComputationStopped (stop_token.h).
#pragma once

#include <algorithm>

#include "geometry/parallel_blocks.h"
#include "geometry/stop_token.h"

namespace atlas {

// The workers this process may run on: the processors of its CPU affinity (a component pinned
// to one core runs one thread), at most kMaxWorkers, at least one.
[[nodiscard]] int AvailableWorkers();

// How a pass is shared out: `workers` workers taking blocks of `block` items.
struct PassPlan {
  int workers = 1;
  long block = 1;
};

class ParallelContext {
 public:
  // Every pass on the calling thread.
  ParallelContext() = default;
  // Passes on up to `workers` workers, those beyond the first on `pool`'s threads; `pool` must
  // outlive the context.
  ParallelContext(WorkerPool& pool, int workers) : threads(&pool), most(std::max(workers, 1)) {}
  // The same, its passes ending once `stop` is asked.
  ParallelContext(WorkerPool& pool, int workers, StopToken stop)
      : threads(&pool), most(std::max(workers, 1)), stopToken(stop) {}

  int Workers() const { return most; }
  // What the ordered loops of the passes' callers look at too.
  const StopToken& Stop() const { return stopToken; }

  // One worker for every `grain` items, at most Workers() and `cap`; blocks of an eighth of a
  // worker's share (so that each takes several and items of uneven cost even out), at most
  // `grain` items and at least one. With a fixed grain set, every pass takes it instead of its
  // own.
  [[nodiscard]] PassPlan Plan(long count, long grain, int cap = kMaxWorkers) const;

  // Splits every pass as if its grain were `grain`, so that tests share even small inputs out
  // among all the workers in small blocks.
  void FixGrain(long grain) { fixedGrain = grain; }

  // Starts, on a thread of its own, the threads a pass of `plan` needs, so that the caller goes
  // on meanwhile.
  void StartInBackground(const PassPlan& plan) const {
    if (threads != nullptr && plan.workers > 1) threads->StartInBackground(plan.workers);
  }

  // work(worker, first, last) for every block of [0, count) of `plan`, worker in [0, plan.workers);
  // once the stop token is asked, the next block throws ComputationStopped instead.
  template <typename Work>
  void ForBlocks(const PassPlan& plan, long count, Work work) const {
    ATLAS_ASSERT(plan.block > 0 && plan.workers > 0);
    if (threads == nullptr || plan.workers <= 1) {
      for (long first = 0; first < count; first += plan.block) {
        stopToken.ThrowIfAsked();
        work(0, first, std::min(count, first + plan.block));
      }
      return;
    }
    threads->ForBlocks(count, plan.block, plan.workers, [&](int worker, long first, long last) {
      stopToken.ThrowIfAsked();
      work(worker, first, last);
    });
  }

 private:
  WorkerPool* threads = nullptr;
  int most = 1;
  long fixedGrain = 0;
  StopToken stopToken;
};

}  // namespace atlas
