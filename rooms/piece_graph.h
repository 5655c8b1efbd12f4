// PieceGraph: the root pieces of a decomposition and the length of the sides they share.
//
// Two root pieces are neighbours when a graph edge that is not a wall has one on each side; the
// shared length adds up every such edge between them. Walls never join pieces.
#pragma once

#include <vector>

#include "geometry/convex_decomposition.h"

namespace atlas {

struct PieceNeighbour {
  int piece = -1;
  double shared = 0.0;  // metres of shared sides
};

// The neighbours of one piece, ascending by piece.
struct NeighbourRange {
  const PieceNeighbour* first = nullptr;
  const PieceNeighbour* last = nullptr;
  const PieceNeighbour* begin() const { return first; }
  const PieceNeighbour* end() const { return last; }
};

struct PieceGraph {
  std::vector<int> rootOf;  // per piece: its root, -1 for none
  // Every piece's neighbours in one list, piece by piece: piece p's from start[p] to start[p + 1].
  std::vector<PieceNeighbour> neighbours;
  std::vector<int> start;

  NeighbourRange NeighboursOf(int piece) const {
    return {neighbours.data() + start[piece], neighbours.data() + start[piece + 1]};
  }
};

[[nodiscard]] PieceGraph MakePieceGraph(const ConvexDecomposition& decomposition);

// The root pieces on the two sides of `edge`, -1 where there is none.
struct EdgeSides {
  int a = -1;
  int b = -1;
};
[[nodiscard]] EdgeSides SidesOf(const PieceGraph& graph, const GraphEdge& edge);

}  // namespace atlas
