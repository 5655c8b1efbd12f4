/*
 * Splits the steady clock's time since its epoch into whole seconds and the nanoseconds left over,
 * at millisecond resolution.
 */
#include "services/reply_stamp.h"

#include <chrono>

namespace atlas {

std::uint64_t MillisecondsSinceStart() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// 2345 ms gives sec 2 and nsec 345000000; nsec stays below 1000000000.
ReplyStamp StampFromMilliseconds(std::uint64_t milliseconds) {
  return ReplyStamp{static_cast<std::uint32_t>(milliseconds / 1000),
                    static_cast<std::uint32_t>((milliseconds % 1000) * 1000000)};
}

ReplyStamp StampNow() { return StampFromMilliseconds(MillisecondsSinceStart()); }

}  // namespace atlas
