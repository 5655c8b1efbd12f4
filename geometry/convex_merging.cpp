// Merging the triangles of the decomposition into larger convex pieces, longest diagonal first.
#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/detail/convex_decomposer.h"

namespace atlas {
namespace detail {

namespace {

void AppendWithoutEdge(std::vector<int>& kept, const std::vector<int>& list, int edge) {
  for (int e : list) {
    if (e != edge) kept.push_back(e);
  }
}

std::vector<int> WithoutEdge(const std::vector<int>& list, int edge) {
  std::vector<int> kept;
  AppendWithoutEdge(kept, list, edge);
  return kept;
}

// Root, with the chains it walks shortened in its own copy of the `mergedInto` links: it finds
// the same roots, and the records keep their chains.
class RootFinder {
 public:
  explicit RootFinder(const std::vector<ConvexPiece>& pieces) {
    for (const ConvexPiece& piece : pieces) up.push_back(piece.mergedInto);
  }

  int Find(int piece) {
    int root = piece;
    while (root != -1 && up[root] != -1) root = up[root];
    while (piece != -1 && up[piece] != -1) {
      const int next = up[piece];
      up[piece] = root;
      piece = next;
    }
    return root;
  }

  // Pieces a and b were merged into the piece appended next.
  void Merged(int a, int b) {
    up[a] = static_cast<int>(up.size());
    up[b] = static_cast<int>(up.size());
    up.push_back(-1);
  }

 private:
  std::vector<int> up;
};

}  // namespace

std::vector<int> ConvexDecomposer::MergeOrder() const {
  std::vector<double> lengths;
  std::vector<int> order;
  bool comparable = true;
  for (int e = 0; e < static_cast<int>(edges.size()); ++e) {
    lengths.push_back(EdgeSegment(e).Length());
    order.push_back(e);
    comparable = comparable && !std::isnan(lengths.back());
  }
  if (comparable) {
    // Without a NaN, decreasing length is a strict weak order, whose stable sort is the sort by
    // decreasing length and then increasing index; sorting the pairs saves the look-ups.
    std::vector<std::pair<double, int>> ranked;
    ranked.reserve(order.size());
    for (int e : order) ranked.emplace_back(-lengths[e], e);
    std::sort(ranked.begin(), ranked.end());
    for (size_t i = 0; i < ranked.size(); ++i) order[i] = ranked[i].second;
    return order;
  }
  // Stable: of two edges of equal length the lower index stays first.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lengths[a] > lengths[b]; });
  return order;
}

void ConvexDecomposer::MergeTriangles() {
  // Every merge appends one piece and takes two roots away: at most one piece per triangle.
  pieces.reserve(2 * pieces.size());
  RootFinder roots(pieces);
  for (int e : MergeOrder()) {
    if (edges[e].kind != DiagonalEdge) continue;
    const int rootA = roots.Find(edges[e].sideA);
    const int rootB = roots.Find(edges[e].sideB);
    // A piece shares all its vertices (at least three, or it is not convex) with itself, so
    // MergeIfConvex would refuse a diagonal inside one root.
    if (rootA == -1 || rootB == -1 || rootA == rootB) continue;
    // The outline alone: the edge list is built only for a merge that succeeds.
    Polygon outline = pieces[rootA];
    if (!outline.MergeIfConvex(pieces[rootB])) continue;
    ConvexPiece merged;
    static_cast<Polygon&>(merged) = std::move(outline);
    const int index = static_cast<int>(pieces.size());
    pieces[rootA].mergedInto = index;
    pieces[rootB].mergedInto = index;
    roots.Merged(rootA, rootB);
    merged.edges = WithoutEdge(pieces[rootA].edges, e);
    AppendWithoutEdge(merged.edges, pieces[rootB].edges, e);
    pieces.push_back(std::move(merged));
  }
}

}  // namespace detail
}  // namespace atlas
