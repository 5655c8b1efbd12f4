// Merging the triangles of the decomposition into larger convex pieces, longest diagonal first.
#include <algorithm>
#include <cstdio>

#include "geometry/convex_decomposer.h"

namespace atlas {

namespace {

std::vector<int> WithoutEdge(const std::vector<int>& list, int edge) {
  std::vector<int> kept;
  for (int e : list) {
    if (e != edge) kept.push_back(e);
  }
  return kept;
}

}  // namespace

std::vector<int> ConvexDecomposer::MergeOrder() const {
  std::vector<double> lengths;
  std::vector<int> order;
  for (int e = 0; e < static_cast<int>(edges.size()); ++e) {
    lengths.push_back(EdgeSegment(e).Length());
    order.push_back(e);
  }
  // Stable: of two edges of equal length the lower index stays first.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lengths[a] > lengths[b]; });
  return order;
}

int ConvexDecomposer::Root(int piece) const {
  while (piece != -1 && pieces[piece].mergedInto != -1) piece = pieces[piece].mergedInto;
  return piece;
}

void ConvexDecomposer::MergeTriangles() {
  std::fputs("\nTriangules are merged into convex polygons.\n", stdout);
  for (int e : MergeOrder()) {
    if (edges[e].kind != DiagonalEdge) continue;
    const int rootA = Root(edges[e].sideA);
    const int rootB = Root(edges[e].sideB);
    if (rootA == -1 || rootB == -1) continue;
    ConvexPiece merged = pieces[rootA];
    merged.mergedInto = -1;
    // Fails for a diagonal inside an earlier merge too: the pieces then share more than two vertices.
    if (!merged.MergeIfConvex(pieces[rootB])) continue;
    const int index = static_cast<int>(pieces.size());
    pieces[rootA].mergedInto = index;
    pieces[rootB].mergedInto = index;
    merged.edges = WithoutEdge(pieces[rootA].edges, e);
    const std::vector<int> fromB = WithoutEdge(pieces[rootB].edges, e);
    merged.edges.insert(merged.edges.end(), fromB.begin(), fromB.end());
    pieces.push_back(std::move(merged));
  }
}

}  // namespace atlas
