// The records the collection of the triangles keeps about the triangulation it reads (see
// convex_collection.cpp), shared by the files of the collection.
#pragma once

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/detail/convex_decomposer.h"
#include "geometry/triangulation.h"

namespace atlas {
namespace detail {
namespace collection {

// The reach around a side's end points that covers every edge the rounded crossing test can
// report there and the line bins do not hold, in units of the edge grid's register reach R:
// the bins hold the angles up to a fifth of their width, 4 eta / R, so an edge elsewhere errs
// only within eta / (4 eta / R) = R / 4 of an end (2 R / 4 for an edge whose end lies near one).
inline constexpr double kEndReaches = 2.0;
// Waking a parked thread costs about as much as testing this many faces ahead.
inline constexpr long kFacesGrain = 128;
// Faces per batch, at least and at most (see FacesPerBatch).
inline constexpr int kFewestFacesPerBatch = 1024;
inline constexpr int kMostFacesPerBatch = 16384;

inline double Cross(const Vec2& u, const Vec2& v) { return u.x * v.y - u.y * v.x; }

// Distance of p from the line through a and b (from a when they coincide).
inline double LineDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 d = b - a;
  const double length = d.Length();
  return length > 0.0 ? std::fabs(Cross(d, p - a)) / length : (p - a).Length();
}

// The corner of `face` opposite its side `side`.
inline int Apex(const TriangleMesh::Face& face, int side) { return face.corners[(side + 2) % 3]; }

// The corner of the face across side `side` of `face` that is not on that side; -1 beyond the hull.
inline int ApexAcross(const TriangleMesh& mesh, const TriangleMesh::Face& face, int side) {
  const int across = face.across[side];
  if (across < 0) return -1;
  for (int corner : mesh.faces[across].corners) {
    if (corner != face.corners[side] && corner != face.corners[(side + 1) % 3]) return corner;
  }
  return -1;
}

// The rounded crossing test of an edge at a corner of `side`, counted in `tests`. Crosses
// multiplies by an exact zero, and answers false, for an edge that starts at either end of the
// side or ends at its start.
inline bool CrossesAtCorner(const WallSegment& edge, const WallSegment& side, long& tests) {
  if (edge.start == side.start || edge.start == side.End() || edge.End() == side.start) return false;
  ++tests;
  return edge.Crosses(side);
}

}  // namespace collection

// Per graph point, the edges that end or pass there, in the order of the edges: one pool, with
// room at each point for the diagonals the collection adds there, at most one per side of the
// mesh at the point.
struct IncidentEdges {
  // Per point: where its room in `pool` starts (start[p + 1] ends it), and how much is used.
  std::vector<int> start;
  std::vector<int> used;
  std::vector<int> pool;

  const int* begin(int point) const { return pool.data() + start[point]; }
  const int* end(int point) const { return pool.data() + start[point] + used[point]; }
  // False, adding nothing, when the point's room is full.
  bool Append(int point, int edge) {
    if (start[point] + used[point] == start[point + 1]) return false;
    pool[start[point] + used[point]++] = edge;
    return true;
  }
};

struct ConvexDecomposer::MeshFacts {
  // Per vertex: the graph point at it as FindPoint finds it, -1 for none.
  std::vector<int> pointOf;
  // Whether the graph is the one the triangulation was built from (see convex_collection.cpp).
  bool usable = false;
  // Per face: whether it lies near a vertex of small clearance.
  std::vector<char> crowded;
  // Per graph point: how far the nearest side opposite it in its triangles lies, at least.
  std::vector<double> clearance;
  // Per graph point: the edges that end or pass there, in the order of the edges, and the
  // newest of them (-1 for none), which most questions need alone.
  IncidentEdges incident;
  std::vector<int> newestAt;
  // Per graph point: the newest end there of a diagonal a batch foresees (see BatchDiagonals),
  // -1 for none.
  std::vector<int> foreseenAt;
  // Per graph point: a face it is a corner of.
  std::vector<int> faceOf;
  // Per face side (3 f + i): the diagonal appended on it and kept out of the grid's cells.
  std::vector<int> diagonalOfSide;
  // Per face: the walk that last reached it (see OutOfCellsCrosses).
  std::vector<int> reachedBy;
  int walks = 0;
  std::vector<int> queue;
  // Per graph point of small clearance: the face sides near it, nearSides[nearStart[p]] up to
  // nearSides[nearStart[p + 1]].
  std::vector<int> nearStart;
  std::vector<int> nearSides;
  // The margin of both tests (eta, 4 clearances) with room to spare; a vertex whose clearance
  // is at most twice this makes the faces within this of it crowded.
  double margin = 0.0;
};

struct ConvexDecomposer::FaceCheck {
  bool checked = false;
  bool clean = false;
  ConvexPiece piece;
  // Per side: the angle and offset of its line, as SegmentGrid::LineOf works them out (the
  // segment itself is the face's, see Side).
  std::array<std::pair<double, double>, 3> lines;
  // Per side: FirstEdgeJoining of its corners' points.
  std::array<int, 3> joining;

  // Side i of `face`, from corner i to corner i + 1, with its line.
  SegmentGrid::Line Side(const TriangleMesh& mesh, const TriangleMesh::Face& face, int i) const {
    const Vec2& a = mesh.positions[face.corners[i]];
    return SegmentGrid::Line{WallSegment(a, mesh.positions[face.corners[(i + 1) % 3]] - a), lines[i].first,
                             lines[i].second};
  }
  std::array<SegmentGrid::Line, 3> Sides(const TriangleMesh& mesh, const TriangleMesh::Face& face) const {
    return {Side(mesh, face, 0), Side(mesh, face, 1), Side(mesh, face, 2)};
  }
};

// The diagonals a batch adds if every face that passed its test against the graph as the batch
// began passes the test against the diagonals added since too, as the faces add them in order.
// Foreseen so, the second tests of all the faces run on several threads at once, each against
// the diagonals of the faces before it. A face that fails its second test ends the foresight:
// the faces after it take their second tests in order, against the diagonals really added.
struct ConvexDecomposer::BatchDiagonals {
  // The index of the first diagonal: the graph's number of edges as the batch began.
  int first = 0;
  // Per side of a face of the batch (3 k + i): the edge it will be, -1 for a face not collected.
  std::vector<int> sideEdge;
  // Per face: the index of its first diagonal; those before are the diagonals of faces before it.
  std::vector<int> firstOfFace;
  // Per diagonal (its index less `first`): its points in the order its face adds them, and the
  // face and side that add it.
  std::vector<std::array<int, 2>> ends;
  std::vector<std::pair<int, int>> addedBy;
  // Per diagonal end (2 d + j): the end of an older diagonal at the same point, -1 for none.
  std::vector<int> olderAtPoint;
  // The diagonals by line, under their index less `first`.
  SegmentGrid lines;
  // Per face: whether a diagonal of a face before it crosses one of its sides.
  std::vector<char> crossed;

  WallSegment Segment(const std::vector<GraphPoint>& graphPoints, int diagonal) const {
    const Vec2& a = graphPoints[ends[diagonal - first][0]].position;
    const Vec2& b = graphPoints[ends[diagonal - first][1]].position;
    return WallSegment(a, b - a);
  }
};

// One collection of the triangles under way: the mesh and what StudyMesh found, the pieces
// collected so far, and the batch being collected.
struct ConvexDecomposer::Collection {
  Collection(const TriangleMesh& triangles, MeshFacts studied, int points)
      : mesh(triangles), facts(std::move(studied)), graphPoints(points) {}

  const TriangleMesh& mesh;
  MeshFacts facts;
  // The graph's points when the mesh was made; once there are more, the mesh's facts no longer
  // hold for the faces left.
  int graphPoints;
  std::vector<ConvexPiece> collected;
  std::vector<FaceCheck> ahead;  // per face of the batch, as tested ahead
  BatchDiagonals foreseen;
  int batch = 0;       // its first face
  int batchEdges = 0;  // the graph's edges as it began
  bool checkedAhead = false;
  bool foresight = false;  // whether the diagonals added are still those foreseen
};

// Beyond its clearance a corner's triangles cover the disc around it: an edge that comes that
// near passes through the corner. An apex near the side's line may end an edge the rounded test
// finds crossing.
template <typename Visit>
bool ConvexDecomposer::AnyAskedVertex(const TriangleMesh& mesh, const MeshFacts& facts, int f, int i,
                                      Visit visit) const {
  const TriangleMesh::Face& face = mesh.faces[f];
  const double endReach = collection::kEndReaches * edgeGrid.RegisterReach();
  const int from = face.corners[i], to = face.corners[(i + 1) % 3];
  for (int v : {from, to}) {
    const int point = facts.pointOf[v];
    if (visit(point, v, !(facts.clearance[point] > 2.0 * endReach))) return true;
  }
  for (int v : {collection::Apex(face, i), collection::ApexAcross(mesh, face, i)}) {
    if (v >= 0 &&
        !(collection::LineDistance(mesh.positions[v], mesh.positions[from], mesh.positions[to]) > facts.margin) &&
        visit(facts.pointOf[v], v, false)) {
      return true;
    }
  }
  return false;
}

template <typename SegmentOf>
bool ConvexDecomposer::NearDiagonalCrosses(const MeshFacts& facts, int point, const WallSegment& side, int first,
                                           int last, SegmentOf segmentOf, long& tests) {
  for (int k = facts.nearStart[point]; k < facts.nearStart[point + 1]; ++k) {
    const int diagonal = facts.diagonalOfSide[facts.nearSides[k]];
    if (diagonal < first || diagonal >= last) continue;
    ++tests;
    if (segmentOf(diagonal).Crosses(side)) return true;
  }
  return false;
}

}  // namespace detail
}  // namespace atlas
