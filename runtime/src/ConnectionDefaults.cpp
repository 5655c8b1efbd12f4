#include "rtm/ConnectionDefaults.h"

namespace RTC {

std::vector<std::pair<std::string, std::string>> connectionDefaults() {
  return {
      // A component has a handful of peers: each gets a thread of its own up to 64
      // connections; past that the pool serves new ones, and below 48 they get threads again.
      {"threadPerConnectionUpperLimit", "64"},
      {"threadPerConnectionLowerLimit", "48"},
      {"maxServerThreadPoolSize", "32"},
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
