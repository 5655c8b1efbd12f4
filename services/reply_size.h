// Refuses a map window before anything large is allocated when its cells cannot be counted in
// 32 bits or its reply could not be sent within the ORB's message size limit; and the minor
// codes that tell a peer which refusal it met, as a system exception carries no text.
//
// The codes sit in the experimental range (no vendor id), each with its own exception:
//   IMP_LIMIT    kMinorCellsPast32Bits, kMinorPastMessageLimit, kMinorPastReplyBudget: the
//                window can never be served this way; ask for smaller windows.
//   NO_RESOURCES kMinorReplyBudgetBusy: other windows held the budget for the whole wait; ask again.
//   NO_MEMORY    kMinorNoMemoryForReply: the system refused the reply's memory.
#pragma once

#include <omniORB4/CORBA.h>

#include <cstddef>

namespace atlas {

constexpr CORBA::ULong kMinorCellsPast32Bits = 1;
constexpr CORBA::ULong kMinorPastMessageLimit = 2;
constexpr CORBA::ULong kMinorPastReplyBudget = 3;
constexpr CORBA::ULong kMinorReplyBudgetBusy = 4;
constexpr CORBA::ULong kMinorNoMemoryForReply = 5;

// The cell count of a columns x rows window; throws CORBA::IMP_LIMIT when it is too large.
CORBA::ULong CheckedCellCount(CORBA::ULong columns, CORBA::ULong rows, std::size_t bytesPerCell);

}  // namespace atlas
