// RoomOutlines: the boundary rings of every group of root pieces.
//
// A graph edge bounds a group when the pieces on its two sides are in different groups (or on
// one side only). Each group's bounding edges, turned to have the group on their left, chain into
// closed rings; points where the boundary goes straight on are dropped. The outer rings come
// first (counter-clockwise, largest first), then the holes (clockwise). A hole no larger than
// furniture (kLargestFurniture) is furniture standing in the room, which the room's outline
// holds: it follows the walls, not the furniture.
#pragma once

#include <vector>

#include "geometry/convex_decomposition.h"
#include "geometry/vec2.h"
#include "rooms/piece_graph.h"

namespace atlas {

using Ring = std::vector<Vec2>;

// `groupOfPiece` gives each root piece's group in [0, groupCount), -1 for none.
[[nodiscard]] std::vector<std::vector<Ring>> RoomOutlines(const ConvexDecomposition& decomposition,
                                                          const PieceGraph& graph,
                                                          const std::vector<int>& groupOfPiece, int groupCount);

}  // namespace atlas
