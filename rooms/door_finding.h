// FindDoors: the passages between rooms, from the sides their pieces share.
//
// The non-wall edges between pieces of two different rooms, grouped by the pair of rooms and
// chained where they share a point, are one door each. A door's width is the distance between
// the two points of its chain farthest apart (the jambs, for a passage cut straight across), its
// position their middle. Doors are numbered by their rooms, then from the top of the map down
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
