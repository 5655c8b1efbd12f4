// FindDoors: the passages between rooms, from the sides their pieces share.
//
// The non-wall edges between pieces of two different rooms, grouped by the pair of rooms and
// chained where they share a point, are one door each. A door's width is the length of the
// shortest side from wall to wall that the pieces on either side of it have at the chain (the cut
// across the passage at its narrowest, between the jambs), its position that side's middle; a
// chain with no such side measures the distance between its two points farthest apart, and lies
// at their middle. Doors are numbered by their rooms, then from the top of the map down
// and left to right.
#pragma once

#include <vector>

#include "geometry/convex_decomposition.h"
#include "network/subarea.h"
#include "rooms/piece_graph.h"
#include "rooms/room_plan.h"

namespace atlas {

// `roomOfPiece` gives each piece's room number (0 for none); the doors' `linkBorders` come from
// the links of `network` whose border is one of a door's sides.
[[nodiscard]] std::vector<Door> FindDoors(const ConvexDecomposition& decomposition, const PieceGraph& graph,
                                          const std::vector<int>& roomOfPiece, const SubareaSequence& network);

}  // namespace atlas
