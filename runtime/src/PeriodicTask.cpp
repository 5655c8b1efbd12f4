/*
 * Calls a function repeatedly on its own thread until destruction, waiting one interval before
 * each call.
 */
#include "rtm/PeriodicTask.h"

#include <chrono>

namespace RTC {

PeriodicTask::PeriodicTask(double interval_seconds, std::function<void()> task)
    : interval_(interval_seconds), task_(std::move(task)), thread_([this] { run(); }) {}

PeriodicTask::~PeriodicTask() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void PeriodicTask::run() {
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(interval_));
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait begins once the task has returned, so the task's run time adds to the interval;
  // stopping_ ends the wait at once.
  while (!wake_.wait_for(lock, period, [this] { return stopping_; })) {
    lock.unlock();
    task_();
    lock.lock();
  }
}

}  // namespace RTC
