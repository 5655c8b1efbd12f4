// How much of the building a network covers: the area of its subareas, in square metres. Over
// the area of the free region the walls enclose, it is the share a robot can reach from the seed.
//
//   const double share = CoveredArea(kept.Subareas()) / freeArea;
#pragma once

#include "network/subarea.h"

namespace atlas {

[[nodiscard]] double CoveredArea(const SubareaSequence& subareas);

}  // namespace atlas
