#include "network/make_subareas.h"

#include <cstddef>

namespace atlas {

namespace {

SubareaSequence RootSubareas(const ConvexDecomposer& decomposer) {
  SubareaSequence subareas;
  for (std::size_t i = 0; i < decomposer.pieces.size(); ++i) {
    const ConvexPiece& piece = decomposer.pieces[i];
    if (piece.mergedInto == -1) subareas.emplace_back(static_cast<int>(i), piece.Vertices());
  }
  return subareas;
}

bool CarriesLink(const ConvexDecomposer& decomposer, int edge, double diameter) {
  const GraphEdge& e = decomposer.edges[edge];
  if (e.kind == WallEdge || e.sideA == -1 || e.sideB == -1) return false;
  return diameter <= 0.0 || !(decomposer.EdgeSegment(edge).Length() < diameter);
}

int PositionOfId(const SubareaSequence& subareas, int id) {
  for (std::size_t i = 0; i < subareas.size(); ++i) {
    if (subareas[i].Id() == id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

SubareaSequence MakeSubareas(const ConvexDecomposer& decomposer, double diameter) {
  SubareaSequence subareas = RootSubareas(decomposer);
  for (std::size_t k = 0; k < decomposer.edges.size(); ++k) {
    const int edge = static_cast<int>(k);
    if (!CarriesLink(decomposer, edge, diameter)) continue;
    const int rootA = decomposer.Root(decomposer.edges[k].sideA);
    const int rootB = decomposer.Root(decomposer.edges[k].sideB);
    if (rootA == rootB) continue;
    const WallSegment border = decomposer.EdgeSegment(edge);
    subareas[PositionOfId(subareas, rootA)].AddLink(rootB, border);
    subareas[PositionOfId(subareas, rootB)].AddLink(rootA, border);
  }
  return subareas;
}

}  // namespace atlas
