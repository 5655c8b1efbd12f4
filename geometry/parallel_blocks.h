// ForBlocksInParallel and WorkerPool: a loop over [0, count) cut into blocks and shared out among
// threads, for the passes whose iterations only read shared values and write their own.
//
//   std::vector<std::vector<int>> found(workers);
//   ForBlocksInParallel(walls.size(), 64, workers, [&](int worker, int first, int last) {
//     for (int j = first; j < last; ++j) found[worker].push_back(...);
//   });
//
// Worker 0 runs on the calling thread, the others on threads of a WorkerPool. A block goes to
// whichever worker is free, so which worker runs it varies from run to run: what the caller
// makes of the results must not depend on it. The first exception a worker throws is thrown
// again once every worker has stopped; a thread that cannot be started leaves its blocks to the
// others. ForBlocksInParallel starts its threads for the one call; a WorkerPool keeps them for
// the passes that follow (starting and ending a thread costs hundreds of microseconds on a
// virtual machine, as much as a pass over a few thousand triangles).
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace atlas {

// At most this many workers: a robot's computer runs other programs beside this one. On a large
// map the cut pass and the collection still gain from eight workers over four (a fifth less
// time), and each worker's own marks cost memory.
constexpr int kMaxWorkers = 8;

// Workers for a pass over `count` items: one per core, at most kMaxWorkers, and one for every
// `perWorker` items at most, since handing a thread its work costs about as much as that many
// items.
int PassWorkers(long count, long perWorker);

// Threads started as passes first need them and kept, parked, until the pool ends. A pass must
// not start another pass of the same pool from inside its work.
class WorkerPool {
 public:
  WorkerPool() = default;
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  template <typename Work>
  void ForBlocks(long count, long block, int workers, Work work);

 private:
  // Runs `job(0)` here and `job(w)` on pool threads for w in [1, workers), and returns once
  // job(0) has returned and every thread that took part has finished. A thread that wakes only
  // after job(0) has returned takes no part: by then every block has been taken.
  void Run(int workers, const std::function<void(int)>& job);
  void StartThreads(int count);
  void Serve(int worker);

  std::mutex mutex;
  std::condition_variable woken;
  std::condition_variable finished;
  std::vector<std::thread> threads;
  // The job on offer (none when null), its number and how many workers it takes.
  const std::function<void(int)>* offered = nullptr;
  long offerNumber = 0;
  int offerWorkers = 0;
  int running = 0;
  bool stopping = false;
};

template <typename Work>
void WorkerPool::ForBlocks(long count, long block, int workers, Work work) {
  workers = std::max(workers, 1);
  std::atomic<long> next{0};
  std::atomic<bool> failed{false};
  std::vector<std::exception_ptr> errors(workers);
  const std::function<void(int)> job = [&](int worker) {
    try {
      while (!failed.load(std::memory_order_relaxed)) {
        const long first = next.fetch_add(block, std::memory_order_relaxed);
        if (first >= count) return;
        work(worker, first, std::min(count, first + block));
      }
    } catch (...) {
      errors[worker] = std::current_exception();
      failed.store(true, std::memory_order_relaxed);
    }
  };
  Run(workers, job);
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

template <typename Work>
void ForBlocksInParallel(long count, long block, int workers, Work work) {
  WorkerPool pool;
  pool.ForBlocks(count, block, workers, work);
}

}  // namespace atlas
