/*
 * Resolves each piece to its root, then turns the edges that are not walls into sorted neighbour
 * lists with one summed length per pair. SidesOf reads only rootOf, so MakePieceGraph can call it
 * before the lists exist. Each shared edge is entered in both directions, which keeps the relation
 * symmetric.
 */
#include "rooms/piece_graph.h"

#include <algorithm>
#include <tuple>

namespace atlas {

EdgeSides SidesOf(const PieceGraph& graph, const GraphEdge& edge) {
  EdgeSides sides;
  if (edge.sideA >= 0) sides.a = graph.rootOf[edge.sideA];
  if (edge.sideB >= 0) sides.b = graph.rootOf[edge.sideB];
  return sides;
}

PieceGraph MakePieceGraph(const ConvexDecomposition& decomposition) {
  PieceGraph graph;
  const int pieceCount = static_cast<int>(decomposition.pieces.size());
  graph.rootOf.resize(decomposition.pieces.size());
  // A merge makes a later piece, so walking backwards finds most roots already known; any other
  // chain is followed whole.
  for (int p = pieceCount - 1; p >= 0; --p) {
    const int into = decomposition.pieces[p].mergedInto;
    graph.rootOf[p] = into == -1 ? p : into > p ? graph.rootOf[into] : decomposition.Root(p);
  }
  std::vector<std::tuple<int, int, double>> shared;
  for (std::size_t e = 0; e < decomposition.edges.size(); ++e) {
    const GraphEdge& edge = decomposition.edges[e];
    if (edge.kind == WallEdge) continue;
    const EdgeSides sides = SidesOf(graph, edge);
    // Sides merged into one root lie inside it; kept, they would make a piece its own neighbour.
    if (sides.a < 0 || sides.b < 0 || sides.a == sides.b) continue;
    const double length = decomposition.EdgeSegment(static_cast<int>(e)).Length();
    shared.emplace_back(sides.a, sides.b, length);
    shared.emplace_back(sides.b, sides.a, length);
  }
  std::sort(shared.begin(), shared.end());
  graph.start.assign(decomposition.pieces.size() + 1, 0);
  graph.neighbours.reserve(shared.size());
  int previousFrom = -1;
  for (const auto& [from, to, length] : shared) {
    // The first test holds on the first entry, which keeps back() off an empty list.
    if (from != previousFrom || graph.neighbours.back().piece != to) {
      graph.neighbours.push_back({to, 0.0});
      ++graph.start[from + 1];
      previousFrom = from;
    }
    graph.neighbours.back().shared += length;
  }
  // Counts were stored one slot late, so this sum makes them offsets: counts 2, 0, 1 give starts
  // 0, 2, 2, 3.
  for (std::size_t p = 1; p < graph.start.size(); ++p) graph.start[p] += graph.start[p - 1];
  return graph;
}

}  // namespace atlas
