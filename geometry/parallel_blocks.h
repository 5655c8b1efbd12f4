// ForBlocksInParallel: a loop over [0, count) cut into blocks and shared out among threads, for
// the decomposition's passes whose iterations only read shared values and write their own.
//
//   std::vector<std::vector<int>> found(workers);
//   ForBlocksInParallel(walls.size(), 64, workers, [&](int worker, int first, int last) {
//     for (int j = first; j < last; ++j) found[worker].push_back(...);
//   });
//
// Worker 0 runs on the calling thread, the others on threads started for the call and joined
// before it returns. A block goes to whichever worker is free, so which worker runs it varies
// from run to run: what the caller makes of the results must not depend on it. The first
// exception a worker throws is thrown again once every worker has stopped; a thread that
// cannot be started leaves its blocks to the others.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace atlas {

// At most this many workers: a robot's computer runs other programs beside this one. On a large
// map the cut pass and the collection still gain from eight workers over four (a fifth less
// time), and each worker's own marks cost memory.
constexpr int kMaxWorkers = 8;

// Workers for a pass over `count` items: one per core, at most kMaxWorkers, and one for every
// `perWorker` items at most, since starting a thread costs about as much as that many items.
int PassWorkers(long count, long perWorker);

template <typename Work>
void ForBlocksInParallel(long count, long block, int workers, Work work) {
  std::atomic<long> next{0};
  std::atomic<bool> failed{false};
  std::vector<std::exception_ptr> errors(std::max(workers, 1));
  auto run = [&](int worker) {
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
  std::vector<std::thread> threads;
  for (int worker = 1; worker < workers; ++worker) {
    try {
      threads.emplace_back(run, worker);
    } catch (const std::system_error&) {
      break;
    }
  }
  run(0);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace atlas
