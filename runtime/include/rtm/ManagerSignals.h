// RTC::SignalWatcher: turns SIGINT and SIGTERM into a call on an ordinary thread, so that the
// manager's shutdown never runs inside a signal handler.
#pragma once

#include <functional>
#include <thread>

namespace RTC {

class SignalWatcher {
 public:
  explicit SignalWatcher(std::function<void()> on_signal);
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  std::function<void()> onSignal_;
  std::thread thread_;
};

}  // namespace RTC
