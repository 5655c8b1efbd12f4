/*
 * Shares one job at a time between the calling thread and parked pool threads. Run publishes the
 * job and an atomic word holding the pass number, a closed bit and the count of threads inside;
 * Serve raises that count to join and lowers it to leave. Run closes the word before it waits, so
 * a thread that wakes late never touches a job that is gone.
 */
#include "geometry/parallel_blocks.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <system_error>

namespace atlas {

WorkerPool::~WorkerPool() {
  // The starter may still be appending to `parkings` and `threads`, so it must end before either
  // is walked.
  if (starter.joinable()) starter.join();
  for (const std::unique_ptr<Parking>& parking : parkings) {
    {
      const std::lock_guard<std::mutex> lock(parking->mutex);
      parking->stopping = true;
    }
    parking->woken.notify_one();
  }
  for (std::thread& thread : threads) thread.join();
}

void WorkerPool::StartThreads(int count) {
  // A thread that cannot be started leaves its blocks to the others.
  try {
    while (static_cast<int>(threads.size()) < count) {
      const int worker = static_cast<int>(threads.size()) + 1;
      // A thread that failed to start leaves its parking behind; the next attempt takes that one,
      // which keeps worker w at parkings[w - 1].
      if (parkings.size() == threads.size()) parkings.push_back(std::make_unique<Parking>());
      Parking& parking = *parkings.back();
      threads.emplace_back([this, worker, &parking] { Serve(worker, parking); });
    }
  } catch (const std::system_error&) {
    return;
  } catch (const std::bad_alloc&) {
    return;
  }
}

void WorkerPool::StartInBackground(int workers) {
  if (starter.joinable() || workers - 1 <= static_cast<int>(threads.size())) return;
  try {
    starter = std::thread([this, workers] { StartThreads(workers - 1); });
  } catch (const std::system_error&) {
    return;  // the next pass starts the threads it lacks itself
  }
}

void WorkerPool::Run(int workers, const std::function<void(int)>& job) {
  if (starter.joinable()) starter.join();
  StartThreads(workers - 1);
  const int helpers = std::min(workers - 1, static_cast<int>(threads.size()));
  if (helpers == 0) {
    job(0);
    return;
  }
  offered = &job;
  const std::uint32_t number = ++passNumber;
  // The release store makes `offered` visible to a thread whose acquire load sees this number.
  pass.store(Opened(number), std::memory_order_release);
  for (int worker = 1; worker <= std::min(helpers, 2); ++worker) Ask(worker, number, helpers);
  job(0);
  if ((pass.fetch_or(kClosed, std::memory_order_acq_rel) & kRunning) == 0) return;
  std::unique_lock<std::mutex> lock(finishedMutex);
  finished.wait(lock, [this] { return (pass.load(std::memory_order_acquire) & kRunning) == 0; });
}

void WorkerPool::Ask(int worker, std::uint32_t number, int helpers) {
  Parking& parking = *parkings[worker - 1];
  {
    const std::lock_guard<std::mutex> lock(parking.mutex);
    parking.asked = number;
    parking.helpers = helpers;
  }
  parking.woken.notify_one();
}

void WorkerPool::Serve(int worker, Parking& parking) {
  std::uint32_t seen = 0;
  for (;;) {
    int helpers = 0;
    {
      std::unique_lock<std::mutex> lock(parking.mutex);
      parking.woken.wait(lock, [&] { return parking.stopping || parking.asked != seen; });
      if (parking.stopping) return;
      seen = parking.asked;
      helpers = parking.helpers;
    }
    std::uint64_t state = pass.load(std::memory_order_acquire);
    bool joined = false;
    // Equal only while the number matches and kClosed is clear; a failed exchange reloads `state`,
    // so both are tested again.
    while (state == Opened(seen) + (state & kRunning) && !joined) {
      joined = pass.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel, std::memory_order_acquire);
    }
    // A pass this thread is too late for is too late for those it would ask.
    if (!joined) continue;
    // With seven helpers the caller asks 1 and 2, thread 1 asks 3 and 4, thread 2 asks 5 and 6,
    // and thread 3 asks 7.
    for (int next = 2 * worker + 1; next <= std::min(helpers, 2 * worker + 2); ++next) Ask(next, seen, helpers);
    (*offered)(worker);
    const std::uint64_t left = pass.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if ((left & kClosed) != 0 && (left & kRunning) == 0) {
      // Taking the lock keeps the notice from falling between the caller's test of the count and
      // its sleep.
      const std::lock_guard<std::mutex> lock(finishedMutex);
      finished.notify_one();
    }
  }
}

}  // namespace atlas
