// Merging the triangles of the decomposition into larger convex pieces, longest diagonal first.
#include <algorithm>
#include <array>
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

// The merge of two convex pieces as Polygon::MergeIfConvex makes it, worked out from the angles
// CheckConvex measured at their vertices: only the vertices whose neighbours change get new
// angles, and the outline is built only for a merge that passes.
class AngleMerger {
 public:
  explicit AngleMerger(const std::vector<ConvexPiece>& pieces) : start(pieces.size(), -1) {}

  // The merged outline in `merged`; false (and `merged` untouched) when MergeIfConvex refuses.
  bool Merge(const std::vector<ConvexPiece>& pieces, int a, int b, ConvexPiece& merged) {
    const Polygon& mine = pieces[a];
    const Polygon& theirs = pieces[b];
    if (!mine.convex || !theirs.convex) return false;
    // Polygon::SharedVertices, stopping at a third.
    std::array<Vec2, 2> common;
    int shared = 0;
    for (const Vec2& v : mine.vertices) {
      if (std::find(theirs.vertices.begin(), theirs.vertices.end(), v) == theirs.vertices.end()) continue;
      if (shared == 2) return false;
      common[shared++] = v;
    }
    if (shared != 2) return false;
    WorkOutAngles(pieces, a);
    WorkOutAngles(pieces, b);
    const double* mineAngles = pool.data() + start[a];
    const double* theirAngles = pool.data() + start[b];
    // Merged: mine from its first common vertex up to the other, then theirs likewise, each
    // without its last vertex; theirs reversed when both started at the same vertex.
    const size_t m = mine.vertices.size(), n = theirs.vertices.size();
    const size_t mineStart = CommonSideStart(mine.vertices, common);
    size_t theirStart = CommonSideStart(theirs.vertices, common);
    const bool reversed = mine.vertices[mineStart] == theirs.vertices[theirStart];
    auto mineAt = [&](size_t i) { return (mineStart + i) % m; };
    auto theirAt = [&](size_t i) { return reversed ? (theirStart + n - 1 - i) % n : (theirStart + i) % n; };
    order.clear();
    for (size_t i = 0; i + 1 < m; ++i) order.push_back({0, mineAt(i)});
    for (size_t i = 0; i + 1 < n; ++i) order.push_back({1, theirAt(i)});
    const size_t count = order.size();
    auto vertex = [&](const Slot& slot) -> const Vec2& {
      return slot.first == 0 ? mine.vertices[slot.second] : theirs.vertices[slot.second];
    };
    joined.assign(count, 0.0);
    for (size_t k = 0; k < count; ++k) {
      const Slot& slot = order[k];
      const Vec2& previous = vertex(order[(k + count - 1) % count]);
      const Vec2& next = vertex(order[(k + 1) % count]);
      const std::vector<Vec2>& own = slot.first == 0 ? mine.vertices : theirs.vertices;
      const size_t size = own.size(), at = slot.second;
      const Vec2& ownPrevious = own[(at + size - 1) % size];
      const Vec2& ownNext = own[(at + 1) % size];
      const bool kept = (previous == ownPrevious && next == ownNext) || (previous == ownNext && next == ownPrevious);
      joined[k] = kept ? (slot.first == 0 ? mineAngles : theirAngles)[at]
                       : Polygon::VertexAngle(previous, vertex(slot), next);
    }
    if (!Polygon::AnglesPassConvexTest(joined)) return false;
    std::vector<Vec2> outline;
    outline.reserve(count);
    for (const Slot& slot : order) outline.push_back(vertex(slot));
    static_cast<Polygon&>(merged) = Polygon::PassedConvexTest(std::move(outline));
    return true;
  }

  // The angles of the piece appended last, the merge just made.
  void Appended() {
    start.push_back(static_cast<long>(pool.size()));
    pool.insert(pool.end(), joined.begin(), joined.end());
  }

 private:
  using Slot = std::pair<int, size_t>;

  // Where RotateToCommonSide starts the outline: at a common vertex, and, unless the vertex
  // before it is common too, at the vertex after it.
  static size_t CommonSideStart(const std::vector<Vec2>& outline, const std::array<Vec2, 2>& common) {
    auto isCommon = [&](const Vec2& v) { return v == common[0] || v == common[1]; };
    const size_t n = outline.size();
    size_t start = 0;
    while (start < n && !isCommon(outline[start])) ++start;
    if (start == n) start = 0;
    if (!isCommon(outline[(start + n - 1) % n])) start = (start + 1) % n;
    return start;
  }

  // A piece's angles are worked out on its first merge attempt.
  void WorkOutAngles(const std::vector<ConvexPiece>& pieces, int piece) {
    if (start[piece] >= 0) return;
    start[piece] = static_cast<long>(pool.size());
    const std::vector<Vec2>& v = pieces[piece].vertices;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) pool.push_back(Polygon::VertexAngle(v[(i + n - 1) % n], v[i], v[(i + 1) % n]));
  }

  // Per piece: where its angles start in `pool`, -1 until worked out.
  std::vector<long> start;
  std::vector<double> pool;
  std::vector<Slot> order;
  std::vector<double> joined;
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
  AngleMerger merger(pieces);
  for (int e : MergeOrder()) {
    if (edges[e].kind != DiagonalEdge) continue;
    const int rootA = roots.Find(edges[e].sideA);
    const int rootB = roots.Find(edges[e].sideB);
    // A piece shares all its vertices (at least three, or it is not convex) with itself, so
    // MergeIfConvex would refuse a diagonal inside one root.
    if (rootA == -1 || rootB == -1 || rootA == rootB) continue;
    ConvexPiece merged;
    if (!merger.Merge(pieces, rootA, rootB, merged)) continue;
    merger.Appended();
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
