#include "geometry/detail/convex_decomposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "geometry/assertion.h"
#include "geometry/detail/tolerances.h"
#include "geometry/triangulation.h"

namespace atlas {
namespace detail {

namespace {

// The crossing test rounds: two nearly collinear segments (pieces of one wall, or segments far
// apart on one line) can be reported as crossing where their lines do not meet, and the crossing
// point is then infinite or undefined. Such a point is not added; it would end up on every edge
// and in the triangulation, which cannot take it.
bool IsFinitePoint(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

ConvexDecomposer::ConvexDecomposer(const std::vector<WallSegment>& walls, const ParallelContext& parallelContext)
    : parallel(parallelContext),
      triangulation(std::make_unique<Triangulation>()),
      frame(GridFrame::Around(walls)),
      graph(frame) {
  // The threads start while the graph is built; the cut pass is the first to need them.
  parallel.StartInBackground(CutPassPlan(static_cast<long>(walls.size())));
}

ConvexDecomposer::~ConvexDecomposer() = default;

ConvexDecomposition ConvexDecomposer::TakeRecords() {
  ConvexDecomposition records;
  records.points = graph.TakePoints();
  records.edges = graph.TakeEdges();
  records.pieces = std::move(pieces);
  return records;
}

void ConvexDecomposer::LimitPoints(long limit, int wallCount) {
  pointLimit = limit;
  limitWalls = wallCount;
}

int ConvexDecomposer::AddPoint(const Vec2& p, int cutPoint) {
  graph.PlaceInCells();
  const int found = FindPoint(p);
  if (found != -1) return found;
  if (pointLimit >= 0 && static_cast<long>(points.size()) >= pointLimit) {
    throw DecompositionLimitError("decomposition stopped: " + std::to_string(limitWalls) + " walls made " +
                                  std::to_string(points.size()) + " graph points, the most allowed (" +
                                  std::to_string(kGraphPointsPerWall) + " per wall and " +
                                  std::to_string(kSpareGraphPoints) + "); walls nearly coincide");
  }
  const int added = graph.AppendPoint(p, cutPoint);
  SplitEdgesAt(added);
  return added;
}

bool ConvexDecomposer::SplitEdgesAt(int point) {
  graph.PlaceInCells();
  const Vec2 p = points[point].position;
  // The edges are tested before any is split: a split changes only the edge split and appends
  // edges, which are not asked about.
  std::vector<int>& through = splitScratch;
  through.clear();
  edgeGrid.ForEachNear(p, kNearReach, [&](int i) {
    // An edge whose bounding box lies clearly farther than kSamePoint from p cannot pass the
    // test: the rounding of the connection is far below the margin.
    const Vec2& a = points[edges[i].first].position;
    const Vec2& b = points[edges[i].second].position;
    if (p.x < std::min(a.x, b.x) - kNearReach || p.x > std::max(a.x, b.x) + kNearReach ||
        p.y < std::min(a.y, b.y) - kNearReach || p.y > std::max(a.y, b.y) + kNearReach) {
      return;
    }
    if (EdgeSegment(i).ShortestConnection(p.x, p.y, 0.0).Length() < kSamePoint) through.push_back(i);
  });
  SortUnique(through);
  for (int i : through) {
    const GraphEdge old = edges[i];
    graph.ReplaceEdge(i, GraphEdge{old.kind, old.first, point, -1, -1});
    graph.AppendEdge(GraphEdge{old.kind, old.second, point, -1, -1});
  }
  return !through.empty();
}

int ConvexDecomposer::AddEdge(const GraphEdge& e) {
  graph.PlaceInCells();
  ATLAS_ASSERT(e.first >= 0 && e.first < static_cast<int>(points.size()));
  ATLAS_ASSERT(e.second >= 0 && e.second < static_cast<int>(points.size()));
  const int existing = graph.FirstEdgeJoining(e.first, e.second);
  if (existing != -1) return existing;
  // The edge's line, worked out once, serves both its place in the grid and the search for the
  // edges it crosses.
  const Vec2& a = points[e.first].position;
  const WallSegment added(a, points[e.second].position - a);
  const SegmentGrid::Line line = SegmentGrid::LineOf(added);
  graph.AppendEdge(e, &line);
  AddCrossingPoints(added, CutFlag(e.kind), &line);
  return static_cast<int>(edges.size()) - 1;
}

// Every edge that crosses `added` gets a point at the crossing, in index order. Edges split or
// appended meanwhile are tested too when their index is still ahead, as a pass over the growing
// list would test them.
void ConvexDecomposer::AddCrossingPoints(const WallSegment& added, int cutPoint, const SegmentGrid::Line* line) {
  // Most edges cross nothing: then no point is added and the ordered pass below is not needed.
  if (!edgeGrid.AnyCrosses(added, kNearReach, line, &crossingTests)) return;
  const std::vector<int> near = edgeGrid.Crossing(added, kNearReach);
  // Edges that came into question during the pass; rare, so kept apart from `near`.
  std::set<int> pending;
  int known = static_cast<int>(edges.size());
  size_t next = 0;
  int last = -1;
  while (next < near.size() || !pending.empty()) {
    int j = next < near.size() ? near[next] : -1;
    if (j == -1 || (!pending.empty() && *pending.begin() < j)) {
      j = *pending.begin();
      pending.erase(pending.begin());
    } else {
      ++next;
    }
    if (j <= last) continue;
    last = j;
    const WallSegment other = EdgeSegment(j);
    if (!other.Crosses(added)) continue;
    const Vec2 crossing = other.IntersectionPoint(added);
    if (!IsFinitePoint(crossing)) continue;
    const int fresh = static_cast<int>(points.size());
    const int point = AddPoint(crossing, cutPoint);
    if (point != fresh) continue;
    // The edges split at the new point now end there; the pieces split off were appended.
    for (int k : edgeGrid.Near(points[point].position, kNearReach)) {
      if (k > j && k < known && edges[k].second == point) pending.insert(k);
    }
    for (int k = known; k < static_cast<int>(edges.size()); ++k) pending.insert(k);
    known = static_cast<int>(edges.size());
  }
}

int ConvexDecomposer::AddSegment(const WallSegment& s, int kind) { return AddSegment(s.start, s.End(), kind); }

int ConvexDecomposer::AddSegment(const Vec2& a, const Vec2& b, int kind) {
  const int first = AddPoint(a, CutFlag(kind));
  const int second = AddPoint(b, CutFlag(kind));
  return AddEdge(GraphEdge{kind, first, second, -1, -1});
}

bool ConvexDecomposer::HasPoint(const Vec2& p) const { return FindPoint(p) != -1; }

// The first point in index order at p or within 1e-6 of it; -1 for none.
int ConvexDecomposer::FindPoint(const Vec2& p) const {
  return graph.FirstPointNear(p, kNearReach, [&](int i) { return IsSamePoint(points[i].position, p); });
}

bool ConvexDecomposer::HasEdge(int a, int b) const { return graph.FirstEdgeJoining(a, b) != -1; }

void ConvexDecomposer::Triangulate() {
  auto fresh = std::make_unique<Triangulation>();
  for (int k = 0; k < static_cast<int>(edges.size()); ++k) {
    parallel.Stop().ThrowIfAskedAt(k);
    const GraphEdge& e = edges[k];
    fresh->InsertConstraintBetween(e.first, points[e.first].position, e.second, points[e.second].position);
  }
  triangulation = std::move(fresh);
}

}  // namespace detail
}  // namespace atlas
