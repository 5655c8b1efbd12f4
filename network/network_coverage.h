// How much of the free region a network covers: the area of its subareas, in square metres.
// The generated subareas tile the whole free region the walls enclose, so the kept network's
// area over theirs is the share of the building a robot can reach from the seed.
//
//   const double share = CoveredArea(kept) / CoveredArea(generated);
#pragma once

#include "network/subarea.h"

namespace atlas {

[[nodiscard]] double CoveredArea(const SubareaSequence& subareas);

}  // namespace atlas
