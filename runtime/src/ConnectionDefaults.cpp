#include "rtm/ConnectionDefaults.h"

#include <sys/resource.h>

#include <algorithm>

namespace RTC {

namespace {

// omniORB's own default, the least the pool gets.
constexpr rlim_t kLeastPoolThreads = 100;
// For a process without a descriptor limit: the kernel's own default bound on them.
constexpr rlim_t kMostPoolThreads = 1048576;

// As many as the descriptors the process may open: no connection can then wait for a thread.
rlim_t poolThreads() {
  rlimit descriptors{};
  if (::getrlimit(RLIMIT_NOFILE, &descriptors) != 0) return kLeastPoolThreads;
  if (descriptors.rlim_cur == RLIM_INFINITY) return kMostPoolThreads;
  return std::max(kLeastPoolThreads, descriptors.rlim_cur);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> connectionDefaults() {
  return {
      // A component has a handful of peers: each gets a thread of its own up to 64
      // connections; past that the pool serves new ones, and below 48 they get threads again.
      {"threadPerConnectionUpperLimit", "64"},
      {"threadPerConnectionLowerLimit", "48"},
      // A pool thread that starts to read a request stays with it until it is complete or timed
      // out: with fewer threads than connections, a few hundred clients that send part of a
      // header would hold every thread and every other call would wait. Idle connections take
      // no thread, so the pool may be as large as the connections the process can hold at all.
      {"maxServerThreadPoolSize", std::to_string(poolThreads())},
      // Peers make one call at a time per connection; a few more allow for interleaving ones.
      {"maxServerThreadPerConnection", "8"},
      // Seconds. Far below omniORB's 180 and 120, so that idle clients give their descriptors
      // back soon; a peer calling now and then reconnects transparently.
      {"inConScanPeriod", "30"},
      {"outConScanPeriod", "30"},
      // Milliseconds to receive the rest of a request once it has started to arrive.
      {"serverCallTimeOutPeriod", "10000"},
  };
}

}  // namespace RTC
