// The portals of a network: for every pair of linked subareas one border (its links joined
// where they touch, the longest such run when there are several, widened over the rest of the
// outline the two subareas share along it) and the part of it where a disc of the robot's
// radius, centred on the border, keeps clear of every wall.
#pragma once

#include <vector>

#include "network/subarea_list.h"
#include "paths/navigation_mesh.h"
#include "paths/wall_index.h"

namespace atlas {

// Portals in ascending order of (sideA, sideB).
[[nodiscard]] std::vector<Portal> MakePortals(const SubareaList& network, const WallIndex& walls, double radius);

// The part of `border` whose points keep at least `radius` from every wall of `walls`, as the
// parameters [from, to] in metres along it: the longest such part; false when there is none.
[[nodiscard]] bool ClearPart(const WallSegment& border, const WallIndex& walls, double radius, double& from,
                             double& to);

}  // namespace atlas
