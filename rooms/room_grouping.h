// GroupPiecesIntoRooms: the root pieces of a decomposition grouped into rooms by the clearance
// basins their cells lie in.
//
// A piece joins the basin most of the cell centres it holds lie in (a piece too thin to hold one,
// the basin under its centre, or else the neighbour it shares most side with; where no cell sees
// open space, as in a passage narrower than a cell, each connected group of pieces is a basin of
// its own). Pieces that walls part from the free space (no path of shared sides leads from them
// to the open cells of the parts the network's subareas lie in) are outside it and in no room. A
// basin whose pieces fall apart into several connected parts keeps its largest; the other parts,
// and every part smaller than kSmallestRoom, join the neighbouring room they share most side
// with, smallest first: a room is connected, and at least a place to stand in. A part too small
// that has no room beside it (a sliver along the walls) is in no room, unless it is the largest.
#pragma once

#include <vector>

#include "geometry/convex_decomposition.h"
#include "rooms/clearance_basins.h"
#include "rooms/piece_graph.h"

namespace atlas {

constexpr double kSmallestRoom = 1.0;  // square metres

struct PieceGroups {
  std::vector<int> groupOfPiece;   // per piece (roots only): its group, -1 for none
  std::vector<double> clearance;   // per group: the largest peak of its basins, metres
  int count = 0;
};

// `networkPieces` are the root pieces of the robot's network's subareas (any order, maybe none):
// the free space is among the parts of the piece graph they lie in.
[[nodiscard]] PieceGroups GroupPiecesIntoRooms(const ConvexDecomposition& decomposition, const PieceGraph& graph,
                                               const ClearanceBasins& basins, double scale,
                                               const std::vector<int>& networkPieces);

}  // namespace atlas
