#include "rtm/ManagerSignals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace RTC {

namespace {

// A signal handler can only reach file-scope state; this pipe is the one thing it touches.
int signalPipe[2] = {-1, -1};

constexpr char kSignalled = 's';
constexpr char kStop = 'q';

// Set by the first signal. A second one ends the process at once by the signal's own default
// action: the user has asked twice and will not wait for the shutdown.
volatile sig_atomic_t signalled = 0;

extern "C" void onTerminationSignal(int sig) {
  if (signalled != 0) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  signalled = 1;
  const char byte = kSignalled;
  [[maybe_unused]] ssize_t written = write(signalPipe[1], &byte, 1);
}

}  // namespace

SignalWatcher::SignalWatcher(std::function<void()> on_signal) : onSignal_(std::move(on_signal)) {
  if (pipe(signalPipe) != 0) return;
  signalled = 0;
  fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
  struct sigaction action = {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  const int readEnd = signalPipe[0];
  thread_ = std::thread([this, readEnd] {
    char byte = 0;
    while (read(readEnd, &byte, 1) == 1) {
      if (byte == kStop) return;
      onSignal_();
    }
  });
}

// Default handling is restored before the pipe is closed, so later signals do not write to it.
// Must not run on the watcher thread, which it joins.
SignalWatcher::~SignalWatcher() {
  if (!thread_.joinable()) return;
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  const char byte = kStop;
  [[maybe_unused]] ssize_t written = write(signalPipe[1], &byte, 1);
  thread_.join();
  close(signalPipe[0]);
  close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace RTC
