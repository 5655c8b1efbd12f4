#include "network/make_subareas.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace atlas {

namespace {

SubareaSequence RootSubareas(const ConvexDecomposition& decomposition) {
  SubareaSequence subareas;
  subareas.reserve(std::count_if(decomposition.pieces.begin(), decomposition.pieces.end(),
                                 [](const ConvexPiece& piece) { return piece.mergedInto == -1; }));
  for (std::size_t i = 0; i < decomposition.pieces.size(); ++i) {
    const ConvexPiece& piece = decomposition.pieces[i];
    // A piece is a polygon made from its outline: its convexity, centre and area are the
    // outline's, so they are not worked out again.
    if (piece.mergedInto == -1) subareas.emplace_back(static_cast<int>(i), static_cast<const Polygon&>(piece));
  }
  return subareas;
}

// The root of every piece, from the last piece to the first: a merge always points to a later
// piece, whose root is known by then. A record that points elsewhere is followed to its end.
std::vector<int> RootsOfPieces(const ConvexDecomposition& decomposition) {
  const int count = static_cast<int>(decomposition.pieces.size());
  std::vector<int> roots(count, -1);
  for (int i = count - 1; i >= 0; --i) {
    const int next = decomposition.pieces[i].mergedInto;
    if (next == -1) {
      roots[i] = i;
    } else if (next > i && next < count) {
      roots[i] = roots[next];
    } else {
      roots[i] = decomposition.Root(i);
    }
  }
  return roots;
}

// The position in `subareas` of every piece that is a root, -1 for the others.
std::vector<int> PositionsOfRoots(const SubareaSequence& subareas, int pieceCount) {
  std::vector<int> positions(pieceCount, -1);
  for (std::size_t i = 0; i < subareas.size(); ++i) positions[subareas[i].Id()] = static_cast<int>(i);
  return positions;
}

bool CarriesLink(const ConvexDecomposition& decomposition, int edge, double diameter) {
  const GraphEdge& e = decomposition.edges[edge];
  if (e.kind == WallEdge || e.sideA == -1 || e.sideB == -1) return false;
  return diameter <= 0.0 || !(decomposition.EdgeSegment(edge).Length() < diameter);
}

}  // namespace

SubareaSequence MakeSubareas(const ConvexDecomposition& decomposition, double diameter) {
  SubareaSequence subareas = RootSubareas(decomposition);
  const std::vector<int> roots = RootsOfPieces(decomposition);
  const std::vector<int> positions = PositionsOfRoots(subareas, static_cast<int>(decomposition.pieces.size()));
  // The borders first, then each subarea's room for its links, so that no list of links grows
  // link by link.
  std::vector<int> borders;
  std::vector<int> linkCount(subareas.size(), 0);
  for (std::size_t k = 0; k < decomposition.edges.size(); ++k) {
    const int edge = static_cast<int>(k);
    if (!CarriesLink(decomposition, edge, diameter)) continue;
    const int rootA = roots[decomposition.edges[k].sideA];
    const int rootB = roots[decomposition.edges[k].sideB];
    if (rootA == rootB) continue;
    borders.push_back(edge);
    ++linkCount[positions[rootA]];
    ++linkCount[positions[rootB]];
  }
  for (std::size_t i = 0; i < subareas.size(); ++i) subareas[i].links.reserve(linkCount[i]);
  for (int edge : borders) {
    const int rootA = roots[decomposition.edges[edge].sideA];
    const int rootB = roots[decomposition.edges[edge].sideB];
    const WallSegment border = decomposition.EdgeSegment(edge);
    subareas[positions[rootA]].AddLink(rootB, border);
    subareas[positions[rootB]].AddLink(rootA, border);
  }
  return subareas;
}

}  // namespace atlas
