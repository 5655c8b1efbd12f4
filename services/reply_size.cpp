#include "services/reply_size.h"

#include <cstdint>
#include <limits>

namespace atlas {

namespace {

// Room for the reply's time stamp, configuration and the GIOP headers around them.
constexpr std::uint64_t kReplyOverhead = 1024;

}  // namespace

CORBA::ULong CheckedCellCount(CORBA::ULong columns, CORBA::ULong rows, std::size_t bytesPerCell) {
  const std::uint64_t count = static_cast<std::uint64_t>(columns) * rows;
  if (count > std::numeric_limits<CORBA::ULong>::max()) {
    throw CORBA::IMP_LIMIT(kMinorCellsPast32Bits, CORBA::COMPLETED_NO);
  }
  if (count * bytesPerCell + kReplyOverhead > omniORB::giopMaxMsgSize()) {
    throw CORBA::IMP_LIMIT(kMinorPastMessageLimit, CORBA::COMPLETED_NO);
  }
  return static_cast<CORBA::ULong>(count);
}

}  // namespace atlas
