// How the component process's ORB treats connections, so that many idle clients cannot make
// it start a thread each, nor keep their connections (and file descriptors) for ever:
//  - past threadPerConnectionUpperLimit connections, new ones are served by a pool instead of
//    one thread each, until the count falls below threadPerConnectionLowerLimit; a pool
//    thread serves a connection only while a request arrives, and the pool may grow to as
//    many threads as the process may open descriptors, so that connections which start a
//    request and stall never leave another client's call waiting for a thread;
//  - a connection idle for inConScanPeriod seconds is closed (an outgoing one after
//    outConScanPeriod); a client opens a new one on its next call;
//  - a request that starts to arrive but never ends is given up after serverCallTimeOutPeriod
//    milliseconds, so that it does not hold a thread.
// These are omniORB's own parameters, handed to ORB_init beneath its command line: any
// "-ORB<parameter> VALUE" (on the command line or in "corba.args") replaces one.
//
//   for (const auto& [name, value] : RTC::connectionDefaults()) ...  // ORB_init's options table
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace RTC {

// omniORB parameter names and values.
std::vector<std::pair<std::string, std::string>> connectionDefaults();

}  // namespace RTC
