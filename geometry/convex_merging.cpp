// Merging the triangles of the decomposition into larger convex pieces, longest diagonal first:
// group by group (see MergeGroups) on several workers, the merges then numbered in the order of
// their diagonals, as one pass over all the diagonals would make and number them.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numeric>
#include <utility>

#include "geometry/assertion.h"
#include "geometry/detail/convex_decomposer.h"
#include "geometry/stop_token.h"

namespace atlas {
namespace detail {

namespace {

// Waking a parked thread costs about as much as merging this many pieces, or as working out
// the lengths of this many edges (which is also the shortest slice of the diagonals one worker
// sorts).
constexpr long kPiecesGrain = 256;
constexpr long kEdgesGrain = 4096;
// The merges' outlines are allocated on the worker that makes them, and each worker's heap keeps
// some memory spare until the peak at the end of the merge: beyond four workers the peak grows
// by more than the merging time shrinks.
constexpr int kMaxMergeWorkers = 4;

void AppendWithoutEdge(std::vector<int>& kept, const std::vector<int>& list, int edge) {
  for (int e : list) {
    if (e != edge) kept.push_back(e);
  }
}

// Root, with the chains it walks shortened in its own copy of the `mergedInto` links: it finds
// the same roots, and the records keep their chains.
class RootFinder {
 public:
  explicit RootFinder(std::vector<int> links) : up(std::move(links)) {}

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

  // Pieces a and b were merged into the piece numbered next.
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
  // For pieces numbered from 0 up to `pieces`, and the merges numbered on from there.
  explicit AngleMerger(size_t pieces) : start(pieces, -1) {}

  // The merge of piece a, `mine`, with piece b, `theirs`, in `merged`; false (and `merged`
  // untouched) when MergeIfConvex refuses.
  bool Merge(const Polygon& mine, int a, const Polygon& theirs, int b, ConvexPiece& merged) {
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
    WorkOutAngles(mine, a);
    WorkOutAngles(theirs, b);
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
      joined[k] =
          kept ? (slot.first == 0 ? mineAngles : theirAngles)[at] : Polygon::VertexAngle(previous, vertex(slot), next);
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
  void WorkOutAngles(const Polygon& polygon, int piece) {
    if (start[piece] >= 0) return;
    start[piece] = static_cast<long>(pool.size());
    const std::vector<Vec2>& v = polygon.vertices;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) pool.push_back(Polygon::VertexAngle(v[(i + n - 1) % n], v[i], v[(i + 1) % n]));
  }

  // Per piece: where its angles start in `pool`, -1 until worked out.
  std::vector<long> start;
  std::vector<double> pool;
  std::vector<Slot> order;
  std::vector<double> joined;
};

// Pieces that diagonals and merge chains join: a merge joins two pieces across a diagonal, so
// the pieces of one group merge only among themselves, and each group can be merged on its own,
// taking its diagonals in the merge order. A piece has a number in its group: its place among
// the group's pieces by increasing index.
class MergeGroups {
 public:
  MergeGroups(const ConvexDecomposer& d, const std::vector<int>& order) {
    const int count = static_cast<int>(d.pieces.size());
    auto joins = [&](int e) {
      const GraphEdge& edge = d.edges[e];
      return edge.kind == DiagonalEdge && edge.sideA >= 0 && edge.sideA < count && edge.sideB >= 0 &&
             edge.sideB < count;
    };
    std::vector<int> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int piece) {
      while (parent[piece] != piece) piece = parent[piece] = parent[parent[piece]];
      return piece;
    };
    auto unite = [&](int a, int b) {
      const int rootA = find(a), rootB = find(b);
      parent[std::max(rootA, rootB)] = std::min(rootA, rootB);
    };
    for (int i = 0; i < count; ++i) {
      const int up = d.pieces[i].mergedInto;
      if (up >= 0 && up < count) unite(i, up);
    }
    for (int e = 0; e < static_cast<int>(d.edges.size()); ++e) {
      if (joins(e)) unite(d.edges[e].sideA, d.edges[e].sideB);
    }
    std::vector<int> groupOfRoot(count, -1);
    groupOf.resize(count);
    number.resize(count);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
      int& group = groupOfRoot[find(i)];
      if (group == -1) {
        group = static_cast<int>(sizes.size());
        sizes.push_back(0);
      }
      groupOf[i] = group;
      number[i] = sizes[group]++;
    }
    memberStart = Starts(sizes);
    members.resize(count);
    for (int i = 0; i < count; ++i) members[memberStart[groupOf[i]] + number[i]] = i;
    std::vector<int> diagonalCounts(sizes.size(), 0);
    for (int e : order) {
      if (joins(e)) ++diagonalCounts[groupOf[d.edges[e].sideA]];
    }
    diagonalStart = Starts(diagonalCounts);
    diagonals.resize(diagonalStart.back());
    std::vector<int> filled(diagonalStart.begin(), diagonalStart.end() - 1);
    for (int rank = 0; rank < static_cast<int>(order.size()); ++rank) {
      const int e = order[rank];
      if (joins(e)) diagonals[filled[groupOf[d.edges[e].sideA]]++] = rank;
    }
  }

  int Count() const { return static_cast<int>(memberStart.size()) - 1; }
  int MemberCount(int group) const { return memberStart[group + 1] - memberStart[group]; }
  // The piece numbered `member` in the group.
  int Member(int group, int member) const { return members[memberStart[group] + member]; }
  int Number(int piece) const { return number[piece]; }
  // The group's diagonals by their places in the merge order, in that order.
  int DiagonalCount(int group) const { return diagonalStart[group + 1] - diagonalStart[group]; }
  int DiagonalRank(int group, int k) const { return diagonals[diagonalStart[group] + k]; }

 private:
  static std::vector<int> Starts(const std::vector<int>& sizes) {
    std::vector<int> starts(sizes.size() + 1, 0);
    for (size_t g = 0; g < sizes.size(); ++g) starts[g + 1] = starts[g] + sizes[g];
    return starts;
  }

  std::vector<int> groupOf;
  std::vector<int> number;
  std::vector<int> memberStart;
  std::vector<int> members;
  std::vector<int> diagonalStart;
  std::vector<int> diagonals;
};

// The merges of a group (see MergeGroups), longest diagonal first as one pass over the whole
// merge order makes them within the group. The merge across the diagonal at place r of `order`
// goes to merged[r], and the two pieces it joins to parts[r]: an index of the records, or -2 - r'
// for the merge across the diagonal at place r'; the other places are left alone.
void MergeGroup(const ConvexDecomposer& d, const MergeGroups& groups, int group, const std::vector<int>& order,
                const StopToken& stop, ConvexPiece* merged, std::vector<std::pair<int, int>>& parts) {
  const int size = groups.MemberCount(group);
  std::vector<int> links(size, -1);
  for (int member = 0; member < size; ++member) {
    const int up = d.pieces[groups.Member(group, member)].mergedInto;
    if (up >= 0 && up < static_cast<int>(d.pieces.size())) links[member] = groups.Number(up);
  }
  RootFinder roots(std::move(links));
  AngleMerger merger(size);
  // The places of the group's merges, in the order made: the merges are numbered on after its
  // pieces.
  std::vector<int> madeAt;
  auto piece = [&](int member) -> const ConvexPiece& {
    return member < size ? d.pieces[groups.Member(group, member)] : merged[madeAt[member - size]];
  };
  auto part = [&](int member) { return member < size ? groups.Member(group, member) : -2 - madeAt[member - size]; };
  for (int k = 0; k < groups.DiagonalCount(group); ++k) {
    stop.ThrowIfAskedAt(k);
    const int rank = groups.DiagonalRank(group, k);
    const int e = order[rank];
    const int rootA = roots.Find(groups.Number(d.edges[e].sideA));
    const int rootB = roots.Find(groups.Number(d.edges[e].sideB));
    // A piece shares all its vertices (at least three, or it is not convex) with itself, so
    // MergeIfConvex would refuse a diagonal inside one root.
    if (rootA == rootB) continue;
    ConvexPiece& made = merged[rank];
    if (!merger.Merge(piece(rootA), rootA, piece(rootB), rootB, made)) continue;
    merger.Appended();
    roots.Merged(rootA, rootB);
    // One allocation for the merge's edges, of about the size they fill.
    const std::vector<int>& edgesA = piece(rootA).edges;
    const std::vector<int>& edgesB = piece(rootB).edges;
    made.edges.reserve(edgesA.size() + edgesB.size());
    AppendWithoutEdge(made.edges, edgesA, e);
    AppendWithoutEdge(made.edges, edgesB, e);
    parts[rank] = {part(rootA), part(rootB)};
    madeAt.push_back(rank);
  }
}

// Sorts `ranked` in one slice per worker of `parallel`'s plan for it, then merges the slices.
// No two entries are equal, so the order is that of one sort.
void SortInSlices(std::vector<std::pair<double, int>>& ranked, const ParallelContext& parallel) {
  const long size = static_cast<long>(ranked.size());
  const long slices = parallel.Plan(size, kEdgesGrain).workers;
  const long slice = (size + slices - 1) / slices;
  const auto bound = [&](long k) { return ranked.begin() + std::min(k * slice, size); };
  parallel.ForBlocks(PassPlan{static_cast<int>(slices), 1}, slices, [&](int, long first, long last) {
    for (long k = first; k < last; ++k) std::sort(bound(k), bound(k + 1));
  });
  for (long width = 1; width < slices; width *= 2) {
    for (long k = 0; k + width < slices; k += 2 * width) {
      std::inplace_merge(bound(k), bound(k + width), bound(std::min(k + 2 * width, slices)));
    }
  }
}

}  // namespace

std::vector<double> ConvexDecomposer::EdgeLengths(bool& anyNaN) const {
  const int count = static_cast<int>(edges.size());
  std::vector<double> lengths(count);
  std::atomic<bool> nan{false};
  parallel.ForBlocks(parallel.Plan(count, kEdgesGrain), count, [&](int, long first, long last) {
    for (int e = static_cast<int>(first); e < last; ++e) {
      lengths[e] = EdgeSegment(e).Length();
      if (std::isnan(lengths[e])) nan = true;
    }
  });
  anyNaN = nan;
  return lengths;
}

template <typename Keep>
std::vector<int> ConvexDecomposer::MergeOrderOf(Keep keep) const {
  bool anyNaN = false;
  const std::vector<double> lengths = EdgeLengths(anyNaN);
  std::vector<int> order;
  if (anyNaN) {
    // A NaN leaves decreasing length no strict weak order: the stable sort of every edge gives
    // an order all the same, the same every time, and the edges kept are taken from it.
    order.resize(edges.size());
    for (int e = 0; e < static_cast<int>(order.size()); ++e) order[e] = e;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lengths[a] > lengths[b]; });
    order.erase(std::remove_if(order.begin(), order.end(), [&](int e) { return !keep(edges[e]); }), order.end());
    return order;
  }
  // Without a NaN, decreasing length is a strict weak order, whose stable sort is the sort by
  // decreasing length and then increasing index; sorting the pairs saves the look-ups.
  std::vector<std::pair<double, int>> ranked;
  for (int e = 0; e < static_cast<int>(edges.size()); ++e) {
    if (keep(edges[e])) ranked.emplace_back(-lengths[e], e);
  }
  SortInSlices(ranked, parallel);
  order.reserve(ranked.size());
  for (const std::pair<double, int>& entry : ranked) order.push_back(entry.second);
  return order;
}

std::vector<int> ConvexDecomposer::MergeOrder() const {
  return MergeOrderOf([](const GraphEdge&) { return true; });
}

std::vector<int> ConvexDecomposer::DiagonalMergeOrder() const {
  return MergeOrderOf([](const GraphEdge& e) { return e.kind == DiagonalEdge; });
}

void ConvexDecomposer::MergeTriangles() {
  const int count = static_cast<int>(pieces.size());
  const std::vector<int> order = DiagonalMergeOrder();
  const int places = static_cast<int>(order.size());
  // Each merge goes first to the place of its diagonal after the pieces, where it will stay
  // unless earlier places were left empty; at most one merge per diagonal.
  pieces.resize(count + places);
  std::vector<std::pair<int, int>> parts(places, {-1, -1});
  {
    const MergeGroups groups(*this, order);
    ConvexPiece* merged = pieces.data() + count;
    // The groups, shared out as if each held as many pieces as the groups hold on average.
    const long groupCount = groups.Count();
    const long groupsGrain = std::max(1L, kPiecesGrain * groupCount / std::max(count, 1));
    parallel.ForBlocks(parallel.Plan(groupCount, groupsGrain, kMaxMergeWorkers), groupCount,
                       [&](int, long first, long last) {
                         for (long g = first; g < last; ++g)
                           MergeGroup(*this, groups, static_cast<int>(g), order, parallel.Stop(), merged, parts);
                       });
  }
  // The merges in the merge order of their diagonals, numbered after the pieces as one pass over
  // that order numbers them: each moves down to its number, over places already read.
  std::vector<int> numberAt(places, -1);
  int next = count;
  for (int rank = 0; rank < places; ++rank) {
    if (parts[rank].first == -1) continue;
    // Every merge moves down, never over a place not yet read.
    ATLAS_ASSERT(next <= count + rank);
    const int index = next++;
    numberAt[rank] = index;
    if (index != count + rank) pieces[index] = std::move(pieces[count + rank]);
    for (int part : {parts[rank].first, parts[rank].second})
      pieces[part >= 0 ? part : numberAt[-2 - part]].mergedInto = index;
  }
  pieces.resize(next);
}

}  // namespace detail
}  // namespace atlas
