// RTC::PeriodicTask: calls a function every `interval` seconds on a thread of its own until
// the task is destroyed. Between calls the thread sleeps on a condition variable, so the
// destructor ends it at once (after a call that is running has returned).
//
//   RTC::PeriodicTask check(1.0, [&] { naming.update(); });
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace RTC {

class PeriodicTask {
 public:
  PeriodicTask(double interval_seconds, std::function<void()> task);
  ~PeriodicTask();
  PeriodicTask(const PeriodicTask&) = delete;
  PeriodicTask& operator=(const PeriodicTask&) = delete;

 private:
  void run();

  const double interval_;
  std::function<void()> task_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace RTC
