// Fill colours for the kept subareas such that neighbours never share one.
//
// Neighbours are subareas joined by a link or by a narrow edge (a shared border too short to
// link). The colouring is greedy over a small palette in smallest-last order: the subarea with
// the fewest uncoloured neighbours is set aside first and coloured last, which needs at most
// six colours on the planar neighbour graph of a decomposition. Ties go to the earlier
// subarea, so the same scene always gets the same colours.
//
//   const std::vector<int> colours = NeighbourColouring(scene.subareas, scene.narrowEdges);
//   fill = PaletteColour(colours[i]);
#pragma once

#include <string>
#include <vector>

#include "view/scene.h"

namespace atlas {

// One palette index per subarea, in scene order.
std::vector<int> NeighbourColouring(const std::vector<SceneSubarea>& subareas, const std::vector<NarrowEdge>& narrowEdges);

// The number of hand-picked palette colours; indexes past it get generated pastels.
int PaletteSize();

// "#rrggbb" for a palette index; every index gives a colour.
std::string PaletteColour(int index);

}  // namespace atlas
