// Time stamps of service replies: milliseconds since system start, as RTC::Time.
#pragma once

#include <cstdint>

namespace atlas {

// Milliseconds of the monotonic clock, which counts from system start on Linux.
std::uint64_t MillisecondsSinceStart();

struct ReplyStamp {
  std::uint32_t sec;
  std::uint32_t nsec;
};

// One reading of the clock for both fields, so that they never straddle a second.
ReplyStamp StampFromMilliseconds(std::uint64_t milliseconds);
ReplyStamp StampNow();

}  // namespace atlas
