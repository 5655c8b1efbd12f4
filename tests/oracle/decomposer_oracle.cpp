/*
 * Builds a graph of points and edges from the walls, adds perpendicular cuts, triangulates the
 * result and merges triangles into larger convex pieces. Points, edges and pieces refer to each
 * other by index, so the order in which records are appended is part of the result. Adding a point
 * can split edges, and adding an edge can add points where it crosses others, so the two work in
 * turn until no crossing is left to handle. The constructor runs the stages in their required
 * order.
 */
#include "tests/oracle/decomposer_oracle.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace atlas {
namespace oracle {

namespace {

// Points closer than this count as one, and a point closer than this to an edge splits it.
constexpr double kSamePoint = 1e-6;
// Largest dot product of a cut and its wall that still counts as a right angle.
constexpr double kSquare = 1e-7;

// Closeness does not carry over: with points at 0, 0.8e-6 and 1.6e-6, the middle one matches both
// others, but those do not match each other. Which index a point gets therefore depends on the
// scan order.
bool IsSamePoint(const Vec2& a, const Vec2& b) { return a == b || (a - b).Length() < kSamePoint; }

int CutFlag(int kind) { return kind == CutEdge ? 1 : 0; }

// Keeps the order of the remaining edges, which is part of the compared records.
std::vector<int> WithoutEdge(const std::vector<int>& list, int edge) {
  std::vector<int> kept;
  for (int e : list) {
    if (e != edge) kept.push_back(e);
  }
  return kept;
}

}  // namespace

// All walls go in before the cuts, since cuts start from every graph point, crossings of walls
// included.
ScanningDecomposer::ScanningDecomposer(const std::vector<WallSegment>& walls)
    : triangulation(std::make_unique<Triangulation>()) {
  for (const WallSegment& wall : walls) AddSegment(wall, WallEdge);
  AddCuts(walls);
  Triangulate();
  MergeTriangles();
}

WallSegment ScanningDecomposer::EdgeSegment(int edge) const {
  const Vec2& a = points[edges[edge].first].position;
  const Vec2& b = points[edges[edge].second].position;
  return WallSegment(a, b - a);
}

// Returns the lowest matching index, and `cutPoint` is then ignored: an existing point keeps its
// first flag. Only a new point splits edges.
int ScanningDecomposer::AddPoint(const Vec2& p, int cutPoint) {
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (IsSamePoint(points[i].position, p)) return i;
  }
  points.push_back(GraphPoint{p, cutPoint});
  const int added = static_cast<int>(points.size()) - 1;
  SplitEdgesAt(added);
  return added;
}

// Meant for a point just added; at an existing end point it would create an edge of no length.
// With new point 9, edge 2-5 becomes 2-9 in its old slot and 5-9 is appended.
bool ScanningDecomposer::SplitEdgesAt(int point) {
  const Vec2 p = points[point].position;
  // The count is fixed before the loop because appended halves end at the point, would pass the
  // distance test and be split again without end.
  const int existing = static_cast<int>(edges.size());
  bool split = false;
  for (int i = 0; i < existing; ++i) {
    if (EdgeSegment(i).ShortestConnection(p.x, p.y, 0.0).Length() >= kSamePoint) continue;
    const GraphEdge old = edges[i];
    edges[i] = GraphEdge{old.kind, old.first, point, -1, -1};
    edges.push_back(GraphEdge{old.kind, old.second, point, -1, -1});
    split = true;
  }
  return split;
}

// An edge already present in either direction is returned with its old kind, so a diagonal lying
// on a wall stays a wall and is never merged across.
int ScanningDecomposer::AddEdge(const GraphEdge& e) {
  for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
    const GraphEdge& other = edges[i];
    if ((other.first == e.first && other.second == e.second) || (other.first == e.second && other.second == e.first)) {
      return i;
    }
  }
  edges.push_back(e);
  const Vec2& a = points[e.first].position;
  const WallSegment added(a, points[e.second].position - a);
  // The count is re-read on every pass: pieces split off meanwhile are tested too.
  for (int j = 0; j < static_cast<int>(edges.size()); ++j) {
    const WallSegment other = EdgeSegment(j);
    if (!other.Crosses(added)) continue;
    // A crossing reported by rounding between nearly collinear segments has no finite point.
    const Vec2 crossing = other.IntersectionPoint(added);
    // The crossing point lies on both edges, so adding it splits both: two crossing edges become
    // four.
    if (std::isfinite(crossing.x) && std::isfinite(crossing.y)) AddPoint(crossing, CutFlag(e.kind));
  }
  // Without a split this is the new edge; otherwise it is the piece appended last.
  return static_cast<int>(edges.size()) - 1;
}

int ScanningDecomposer::AddSegment(const WallSegment& s, int kind) { return AddSegment(s.start, s.End(), kind); }

int ScanningDecomposer::AddSegment(const Vec2& a, const Vec2& b, int kind) {
  const int first = AddPoint(a, CutFlag(kind));
  const int second = AddPoint(b, CutFlag(kind));
  return AddEdge(GraphEdge{kind, first, second, -1, -1});
}

bool ScanningDecomposer::HasPoint(const Vec2& p) const {
  for (const GraphPoint& point : points) {
    if (IsSamePoint(point.position, p)) return true;
  }
  return false;
}

bool ScanningDecomposer::HasEdge(int a, int b) const {
  for (const GraphEdge& e : edges) {
    if ((e.first == a && e.second == b) || (e.first == b && e.second == a)) return true;
  }
  return false;
}

// Candidates are all found and thinned before the first is added, so none is judged against points
// made by another cut.
void ScanningDecomposer::AddCuts(const std::vector<WallSegment>& walls) {
  for (const WallSegment& cut : ThinCrossingCuts(CutCandidates(walls))) AddSegment(cut, CutEdge);
}

std::vector<WallSegment> ScanningDecomposer::CutCandidates(const std::vector<WallSegment>& walls) {
  std::vector<WallSegment> candidates;
  for (int s = 0; s < static_cast<int>(points.size()); ++s) {
    const Vec2 from = points[s].position;
    for (int j = 0; j < static_cast<int>(walls.size()); ++j) {
      const WallSegment cut = walls[j].ShortestConnection(from.x, from.y, 0.0);
      if (IsCutCandidate(s, walls, j, cut)) candidates.push_back(cut);
    }
  }
  return candidates;
}

// Accepts a cut that meets its wall at a right angle, passes through no other point, is not yet an
// edge and crosses no other wall.
bool ScanningDecomposer::IsCutCandidate(int from, const std::vector<WallSegment>& walls, int wall, const WallSegment& cut) {
  // The point lies on the wall itself; a zero direction would pass the right-angle test below.
  if (cut.Length() == 0.0) return false;
  const WallSegment& target = walls[wall];
  // Refuses most connections to a wall's end. For the wall (0,0)-(2,0), point (3,1) gives
  // direction (-1,-1) and product -2, while (1,1) gives (0,-1) and 0.
  if (std::fabs(cut.direction.Dot(target.direction.x, target.direction.y)) > kSquare) return false;
  const Vec2 foot = cut.End();
  // A cut through another point would be two cuts; the one from that point is found on its own.
  for (int d = 0; d < static_cast<int>(points.size()); ++d) {
    if (d == from) continue;
    const Vec2& p = points[d].position;
    if (cut.ShortestConnection(p.x, p.y, 0.0).Length() < kSamePoint && p != foot) return false;
  }
  // The foot is an existing point: AddPoint only finds it, and no point is added here.
  if (HasPoint(foot) && HasEdge(from, AddPoint(foot, 1))) return false;
  for (int l = 0; l < static_cast<int>(walls.size()); ++l) {
    if (l != wall && cut.Crosses(walls[l])) return false;
  }
  return true;
}

// Of two crossing candidates the longer goes, and both go if equally long. Dropped candidates
// still count: if length 3 crosses 2 and 2 crosses 1, only 1 survives, even when 3 does not cross
// 1. The input order thus decides nothing but the output order.
std::vector<WallSegment> ScanningDecomposer::ThinCrossingCuts(const std::vector<WallSegment>& candidates) {
  std::vector<WallSegment> survivors;
  for (size_t m = 0; m < candidates.size(); ++m) {
    bool dropped = false;
    for (size_t n = 0; n < candidates.size() && !dropped; ++n) {
      dropped = n != m && candidates[m].Crosses(candidates[n]) && candidates[m].Length() >= candidates[n].Length();
    }
    if (!dropped) survivors.push_back(candidates[m]);
  }
  return survivors;
}

void ScanningDecomposer::Triangulate() {
  auto fresh = std::make_unique<Triangulation>();
  for (const GraphEdge& e : edges) fresh->InsertConstraint(points[e.first].position, points[e.second].position);
  triangulation = std::move(fresh);
  CollectTriangles();
}

// Faces with a corner outside the graph are passed over, so AddSegment finds all three corners and
// adds no point for them. Sides that are already walls or cuts keep their kind; only new ones
// become diagonals.
void ScanningDecomposer::CollectTriangles() {
  std::vector<ConvexPiece> collected;
  for (const std::array<Vec2, 3>& corners : triangulation->FiniteFaces()) {
    if (!HasPoint(corners[0]) || !HasPoint(corners[1]) || !HasPoint(corners[2])) continue;
    ConvexPiece piece(std::vector<Vec2>(corners.begin(), corners.end()));
    if (!IsClean(piece)) continue;
    const int index = static_cast<int>(collected.size());
    for (int i = 0; i < 3; ++i) {
      const int e = AddSegment(corners[i], corners[(i + 1) % 3], DiagonalEdge);
      // The first face at an edge takes sideA, the next sideB. An edge with one kept face keeps -1
      // in sideB.
      if (edges[e].sideA == -1) {
        edges[e].sideA = index;
      } else {
        edges[e].sideB = index;
      }
      piece.edges.push_back(e);
    }
    collected.push_back(std::move(piece));
  }
  pieces = std::move(collected);
}

// Corners are left out of the containment test, as they belong to the triangle.
bool ScanningDecomposer::IsClean(const ConvexPiece& triangle) const {
  const std::vector<Vec2>& corners = triangle.vertices;
  for (const GraphPoint& point : points) {
    bool isCorner = false;
    for (const Vec2& corner : corners) isCorner = isCorner || (point.position - corner).Length() < kSamePoint;
    if (!isCorner && triangle.Contains(point.position)) return false;
  }
  const size_t n = corners.size();
  for (int e = 0; e < static_cast<int>(edges.size()); ++e) {
    const WallSegment edge = EdgeSegment(e);
    for (size_t i = 0; i < n; ++i) {
      const WallSegment side(corners[i], corners[(i + 1) % n] - corners[i]);
      if (side.Crosses(edge)) return false;
    }
  }
  return true;
}

// Longest first: lengths 2, 5, 5 give the order 1, 2, 0.
std::vector<int> ScanningDecomposer::MergeOrder() const {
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

// Follows merges to the piece that now covers this one: 0 merged into 7 and 7 into 9 gives 9. It
// ends because a merged piece has a higher index than its parts; -1 passes through.
int ScanningDecomposer::Root(int piece) const {
  while (piece != -1 && pieces[piece].mergedInto != -1) piece = pieces[piece].mergedInto;
  return piece;
}

void ScanningDecomposer::MergeTriangles() {
  for (int e : MergeOrder()) {
    if (edges[e].kind != DiagonalEdge) continue;
    const int rootA = Root(edges[e].sideA);
    const int rootB = Root(edges[e].sideB);
    if (rootA == -1 || rootB == -1) continue;
    // Works on a copy, so a refused merge leaves both pieces as they were.
    ConvexPiece merged = pieces[rootA];
    merged.mergedInto = -1;
    // Fails for a diagonal inside an earlier merge too: the pieces then share more than two vertices.
    if (!merged.MergeIfConvex(pieces[rootB])) continue;
    const int index = static_cast<int>(pieces.size());
    pieces[rootA].mergedInto = index;
    pieces[rootB].mergedInto = index;
    // The shared edge leaves both lists: {0,1,4} and {2,3,4} merged across 4 give {0,1,2,3}. The
    // parts stay in `pieces`, so the final pieces are those whose mergedInto is -1.
    merged.edges = WithoutEdge(pieces[rootA].edges, e);
    const std::vector<int> fromB = WithoutEdge(pieces[rootB].edges, e);
    merged.edges.insert(merged.edges.end(), fromB.begin(), fromB.end());
    pieces.push_back(std::move(merged));
  }
}

}  // namespace oracle
}  // namespace atlas
