// WorkerPool: a loop over [0, count) cut into blocks and shared out among threads, for the
// passes whose iterations only read shared values and write their own.
//
//   WorkerPool pool;
//   std::vector<std::vector<int>> found(workers);
//   pool.ForBlocks(walls.size(), 64, workers, [&](int worker, long first, long last) {
//     for (long j = first; j < last; ++j) found[worker].push_back(...);
//   });
//
// Worker 0 runs on the calling thread, the others on the pool's threads. A block goes to
// whichever worker is free, so which worker runs it varies from run to run: what the caller
// makes of the results must not depend on it. The first exception a worker throws is thrown
// again once every worker has stopped; a thread that cannot be started leaves its blocks to the
// others. The pool keeps its threads for the passes that follow (starting and ending a thread
// costs hundreds of microseconds on a virtual machine, as much as a pass over a few thousand
// triangles), so one pool serves all the passes of a stage.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace atlas {

// At most this many workers: a robot's computer runs other programs beside this one. On a large
// map the cut pass and the collection still gain from eight workers over four (a fifth less
// time), and each worker's own marks cost memory.
constexpr int kMaxWorkers = 8;

// Workers for a pass over `count` items: one per core the process may run on, at most
// kMaxWorkers, and one for every `perWorker` items at most, since handing a thread its work
// costs about as much as that many items.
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

  // Starts the threads that passes of up to `workers` workers take on a thread of its own, so
  // that the caller goes on meanwhile: starting seven threads takes about a third of a
  // millisecond on a virtual machine. The next pass waits until they are started.
  void StartInBackground(int workers);

 private:
  // Runs `job(0)` here and `job(w)` on pool threads for w in [1, workers), and returns once
  // job(0) has returned and every thread that took part has finished. A thread that wakes only
  // after job(0) has returned takes no part: by then every block has been taken.
  void Run(int workers, const std::function<void(int)>& job);
  void StartThreads(int count);

  // Each thread parks on a lock of its own: waking the threads of a pass one by one through a
  // shared lock made each wait for the one before, tens of microseconds apiece on a virtual
  // machine, as long as a short pass takes.
  struct Parking {
    std::mutex mutex;
    std::condition_variable woken;
    std::uint32_t asked = 0;  // the last pass this thread was asked to join
    int helpers = 0;          // and how many threads that pass asked
    bool stopping = false;
  };
  void Serve(int worker, Parking& parking);
  // Asks thread `worker` to join pass `number` of `helpers` threads. Each thread that joins asks
  // two more, so that the pass's caller wakes only two and the wake-ups overlap.
  void Ask(int worker, std::uint32_t number, int helpers);

  // The pass on offer: its number in the high half, kClosed once job(0) has returned, and in
  // the low bits how many threads run it. A thread joins only the pass it was asked to, while
  // it is open.
  static constexpr std::uint64_t kClosed = std::uint64_t{1} << 31;
  static constexpr std::uint64_t kRunning = kClosed - 1;
  static std::uint64_t Opened(std::uint32_t number) { return std::uint64_t{number} << 32; }
  std::atomic<std::uint64_t> pass{0};
  std::uint32_t passNumber = 0;
  const std::function<void(int)>* offered = nullptr;
  std::vector<std::unique_ptr<Parking>> parkings;
  std::vector<std::thread> threads;
  // Starting threads in the background; it alone touches `parkings` and `threads` until joined.
  std::thread starter;
  std::mutex finishedMutex;
  std::condition_variable finished;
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

}  // namespace atlas
