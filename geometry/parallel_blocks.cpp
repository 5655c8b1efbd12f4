#include "geometry/parallel_blocks.h"

#include <system_error>

namespace atlas {

int PassWorkers(long count, long perWorker) {
  const long cores = std::max(1u, std::thread::hardware_concurrency());
  const long byWork = perWorker > 0 ? count / perWorker : 1;
  return static_cast<int>(std::clamp(byWork, 1L, std::min(cores, static_cast<long>(kMaxWorkers))));
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  woken.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void WorkerPool::StartThreads(int count) {
  while (static_cast<int>(threads.size()) < count) {
    const int worker = static_cast<int>(threads.size()) + 1;
    try {
      threads.emplace_back([this, worker] { Serve(worker); });
    } catch (const std::system_error&) {
      return;
    }
  }
}

void WorkerPool::Run(int workers, const std::function<void(int)>& job) {
  StartThreads(workers - 1);
  const int helpers = std::min(workers - 1, static_cast<int>(threads.size()));
  if (helpers > 0) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      offered = &job;
      offerWorkers = helpers + 1;
      ++offerNumber;
    }
    woken.notify_all();
  }
  job(0);
  if (helpers == 0) return;
  std::unique_lock<std::mutex> lock(mutex);
  offered = nullptr;
  finished.wait(lock, [this] { return running == 0; });
}

void WorkerPool::Serve(int worker) {
  long seen = 0;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    woken.wait(lock, [&] { return stopping || offerNumber != seen; });
    if (stopping) return;
    seen = offerNumber;
    if (offered == nullptr || worker >= offerWorkers) continue;
    const std::function<void(int)>& job = *offered;
    ++running;
    lock.unlock();
    job(worker);
    lock.lock();
    if (--running == 0) finished.notify_one();
  }
}

}  // namespace atlas
