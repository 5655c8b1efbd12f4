// Refuses a map window before anything large is allocated when its cells cannot be counted in
// 32 bits or its reply could not be sent within the ORB's message size limit.
#pragma once

#include <omniORB4/CORBA.h>

#include <cstddef>

namespace atlas {

// The cell count of a columns x rows window; throws CORBA::IMP_LIMIT when it is too large.
CORBA::ULong CheckedCellCount(CORBA::ULong columns, CORBA::ULong rows, std::size_t bytesPerCell);

}  // namespace atlas
