// Collecting the triangles of the decomposition's triangulation as pieces.
//
// A triangle is kept when no graph point lies in it and no graph edge crosses one of its sides,
// by the rounded tests of Polygon::Contains and WallSegment::Crosses. Asking the indexes along
// every side is what a graph built by hand needs. For the graph that the triangulation was built
// from, the triangulation itself says which points and edges the rounded tests can still
// report; MeshFacts holds what that takes.
//
// Why the shortcut gives the same answers, when every graph point is a vertex, no vertex was
// made by the library (then every edge is a chain of constrained sides) and the points lie at
// least 1e-6 apart: in exact arithmetic no vertex lies in a triangle or on a side, and no edge
// crosses a side. The rounded tests err only for a point within a rounding margin of a line
// (eta for the crossing test, as LineBinning takes it; 4 x the clearance of PossiblyInsideBox
// for containment). So
// - an edge reported crossing side ab either lies on almost ab's line (the line bins), or
//   passes within a reach of a or b (the line bins catch every angle whose error reaches
//   farther), or has an end point within eta of the side: a vertex near the side;
// - a point reported inside lies within 4 clearances of the triangle: a vertex near a side.
// The triangles around a vertex v cover the disc about v out to the nearest side opposite v
// (v's clearance). When that exceeds the margin, a side within the margin of v is one of them,
// so a vertex near a side is the apex of a triangle on that side. The triangles near a vertex
// of smaller clearance are crowded: they take the full look-ups. Likewise the edges within reach
// of a corner whose clearance exceeds twice that reach are those through it; for a corner of
// less clearance the grid's cells answer.
//
// The faces are tested in batches, on several threads, against the graph as the batch began;
// then in order. A face that failed then fails still: the graph only gains edges. One that passed
// is asked again only about the diagonals the batch has appended since, which reach its tests
// through the lists of edges at a point, the sides near points of small clearance and the line
// bins (which list them first). The batch foresees those diagonals, as the faces that passed
// would add them, so that the second tests run on several threads too (see
// collection_batches.cpp).
//
// The diagonals appended here go to the edge grid's line bins at once but not to its cells,
// which no later step of the decomposition asks (a step that does places them first); where the
// cells would answer them, the faces near the question find them instead.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/assertion.h"
#include "geometry/detail/collection_records.h"
#include "geometry/detail/convex_decomposer.h"
#include "geometry/detail/tolerances.h"
#include "geometry/triangulation.h"

namespace atlas {
namespace detail {

using collection::Apex;
using collection::ApexAcross;
using collection::kEndReaches;
using collection::LineDistance;

namespace {

// Bound of the relative rounding of the crossing test's products, as the line bins take it.
constexpr double kRounding = 1e-15;
// Coordinates beyond this could overflow the squares of lengths.
constexpr double kLargest = 1e100;
// Handing a thread its work costs about as much as looking this many of the mesh's vertices up
// in the point index, or as working out the heights of this many faces.
constexpr long kVerticesGrain = 2048;
constexpr long kHeightsGrain = 4096;

// Distance of p from the segment from a to b.
double SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 d = b - a;
  const double squared = d.Dot(d.x, d.y);
  double t = squared > 0.0 ? (p - a).Dot(d.x, d.y) / squared : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return (p - (a + d * t)).Length();
}

}  // namespace

// Calls visit(3 g + k) for every side k of a face g within `reach` of the segment from p to q
// (p == q: of the point), walking from the faces `first` and `second` (-1 for none), until
// visit answers false; answers whether every visit answered true. The faces that meet the
// region are connected through the sides that do, so the walk finds every such side.
template <typename Visit>
bool ConvexDecomposer::ForSidesNear(const TriangleMesh& mesh, MeshFacts& facts, int first, int second, const Vec2& p,
                                    const Vec2& q, double reach, Visit visit) {
  const int walk = ++facts.walks;
  std::vector<int>& queue = facts.queue;
  queue.clear();
  for (int g : {first, second}) {
    if (g >= 0 && facts.reachedBy[g] != walk) {
      facts.reachedBy[g] = walk;
      queue.push_back(g);
    }
  }
  const double slack = reach * 1.001;
  const double x0 = std::min(p.x, q.x) - slack, x1 = std::max(p.x, q.x) + slack;
  const double y0 = std::min(p.y, q.y) - slack, y1 = std::max(p.y, q.y) + slack;
  while (!queue.empty()) {
    const int g = queue.back();
    queue.pop_back();
    const TriangleMesh::Face& face = mesh.faces[g];
    for (int k = 0; k < 3; ++k) {
      const Vec2& a = mesh.positions[face.corners[k]];
      const Vec2& b = mesh.positions[face.corners[(k + 1) % 3]];
      // Both ends beyond one side of the widened box: farther than the reach.
      if ((a.x < x0 && b.x < x0) || (a.x > x1 && b.x > x1) || (a.y < y0 && b.y < y0) || (a.y > y1 && b.y > y1)) {
        continue;
      }
      const double distance = std::min(
          {SegmentDistance(a, p, q), SegmentDistance(b, p, q), SegmentDistance(p, a, b), SegmentDistance(q, a, b)});
      if (distance > slack) continue;
      if (!visit(3 * g + k)) return false;
      const int next = face.across[k];
      if (next >= 0 && facts.reachedBy[next] != walk) {
        facts.reachedBy[next] = walk;
        queue.push_back(next);
      }
    }
  }
  return true;
}

ConvexDecomposer::MeshFacts ConvexDecomposer::StudyMesh(const TriangleMesh& mesh) const {
  MeshFacts facts;
  facts.usable = MatchMeshVertices(mesh, facts);
  if (!facts.usable) return facts;
  const double magnitude = frame.Magnitude();
  const double eta = 4.0 * kRounding * (magnitude + 1.0);
  const double clearance = 1e-9 + 1e-12 * magnitude;
  facts.margin = std::max(100.0 * eta, 8.0 * clearance);
  const MeshNeighbours neighbours = MeasureClearances(mesh, facts);
  FindNearSides(mesh, facts);
  ListIncidentEdges(mesh, neighbours, facts);
  facts.foreseenAt.assign(mesh.positions.size(), -1);
  MarkCrowdedFaces(mesh, facts);
  return facts;
}

bool ConvexDecomposer::MatchMeshVertices(const TriangleMesh& mesh, MeshFacts& facts) const {
  const int vertexCount = static_cast<int>(mesh.positions.size());
  facts.pointOf.resize(vertexCount);
  const bool usable =
      vertexCount == static_cast<int>(points.size()) && pointIndex.Outside().empty() && !edgeGrid.AnyOutside();
  // Each vertex's look-up reads the point index alone, so the workers share the vertices out.
  std::atomic<bool> matches{true};
  parallel.ForBlocks(parallel.Plan(vertexCount, kVerticesGrain), vertexCount, [&](int, long first, long last) {
    bool all = true;
    for (int v = static_cast<int>(first); v < last; ++v) {
      facts.pointOf[v] = FindPoint(mesh.positions[v]);
      all = all && facts.pointOf[v] >= 0 && facts.pointOf[v] == mesh.pointIds[v] && frame.Holds(mesh.positions[v]);
    }
    if (!all) matches = false;
  });
  return usable && matches && frame.Magnitude() <= kLargest;
}

ConvexDecomposer::MeshNeighbours ConvexDecomposer::MeasureClearances(const TriangleMesh& mesh, MeshFacts& facts) const {
  const int vertexCount = static_cast<int>(mesh.positions.size());
  std::vector<double>& vertexClearance = facts.clearance;
  vertexClearance.assign(vertexCount, INFINITY);
  MeshNeighbours around;
  std::vector<int>& neighbourStart = around.start;
  neighbourStart.assign(vertexCount + 1, 0);
  for (const TriangleMesh::Face& face : mesh.faces) {
    for (int v : face.corners) {
      // A usable mesh's vertices are the graph's points, one for one.
      ATLAS_ASSERT(facts.pointOf[v] >= 0 && facts.pointOf[v] < vertexCount);
      ++neighbourStart[facts.pointOf[v] + 1];
    }
  }
  for (int p = 0; p < vertexCount; ++p) neighbourStart[p + 1] += neighbourStart[p];
  std::vector<int>& neighbours = around.points;
  neighbours.resize(neighbourStart.back());
  std::vector<int> filled(neighbourStart.begin(), neighbourStart.end() - 1);
  // The heights of the faces over their sides on the workers; the least at each apex does not
  // depend on the order they are taken in.
  const long faceCount = static_cast<long>(mesh.faces.size());
  std::vector<double> heights(3 * faceCount);
  parallel.ForBlocks(parallel.Plan(faceCount, kHeightsGrain), faceCount, [&](int, long first, long last) {
    for (long f = first; f < last; ++f) {
      const TriangleMesh::Face& face = mesh.faces[f];
      for (int i = 0; i < 3; ++i) {
        heights[3 * f + i] = LineDistance(mesh.positions[Apex(face, i)], mesh.positions[face.corners[i]],
                                          mesh.positions[face.corners[(i + 1) % 3]]);
      }
    }
  });
  for (long f = 0; f < faceCount; ++f) {
    const TriangleMesh::Face& face = mesh.faces[f];
    for (int i = 0; i < 3; ++i) {
      const int apex = facts.pointOf[Apex(face, i)];
      vertexClearance[apex] = std::min(vertexClearance[apex], heights[3 * f + i]);
      neighbours[filled[facts.pointOf[face.corners[i]]]++] = facts.pointOf[face.corners[(i + 1) % 3]];
    }
  }
  std::vector<double>().swap(heights);
  return around;
}

void ConvexDecomposer::FindNearSides(const TriangleMesh& mesh, MeshFacts& facts) const {
  const int vertexCount = static_cast<int>(mesh.positions.size());
  facts.faceOf.assign(vertexCount, -1);
  for (int f = 0; f < static_cast<int>(mesh.faces.size()); ++f) {
    for (int v : mesh.faces[f].corners) facts.faceOf[facts.pointOf[v]] = f;
  }
  facts.diagonalOfSide.assign(3 * mesh.faces.size(), -1);
  facts.reachedBy.assign(mesh.faces.size(), 0);
  // Around each point of small clearance, the sides that the cells would bring near it.
  const double endReach = kEndReaches * edgeGrid.RegisterReach();
  facts.nearStart.assign(vertexCount + 1, 0);
  for (int point = 0; point < vertexCount; ++point) {
    facts.nearStart[point] = static_cast<int>(facts.nearSides.size());
    if (facts.clearance[point] > 2.0 * endReach) continue;
    const Vec2& p = points[point].position;
    ForSidesNear(mesh, facts, facts.faceOf[point], -1, p, p, endReach, [&](int slot) {
      facts.nearSides.push_back(slot);
      return true;
    });
  }
  facts.nearStart[vertexCount] = static_cast<int>(facts.nearSides.size());
}

void ConvexDecomposer::ListIncidentEdges(const TriangleMesh& mesh, const MeshNeighbours& around,
                                         MeshFacts& facts) const {
  const int vertexCount = static_cast<int>(mesh.positions.size());
  auto isSide = [&](int a, int b) {
    const auto follows = [&](int p, int q) {
      return std::find(around.points.begin() + around.start[p], around.points.begin() + around.start[p + 1], q) !=
             around.points.begin() + around.start[p + 1];
    };
    return follows(a, b) || follows(b, a);
  };
  // An edge that is no side passes through the vertices on it, which lie within reach of it.
  std::vector<std::pair<int, int>> incidences;
  facts.newestAt.assign(vertexCount, -1);
  auto incident = [&](int point, int e) {
    incidences.emplace_back(point, e);
    facts.newestAt[point] = e;
  };
  for (int e = 0; e < static_cast<int>(edges.size()); ++e) {
    const int first = edges[e].first, second = edges[e].second;
    incident(first, e);
    if (second == first) continue;
    incident(second, e);
    if (isSide(first, second)) continue;
    pointIndex.AnyNear(EdgeSegment(e), kNearReach, [&](int d) {
      if (d != first && d != second && facts.newestAt[d] != e) incident(d, e);
      return false;
    });
  }
  IncidentEdges& lists = facts.incident;
  lists.used.assign(vertexCount, 0);
  for (const std::pair<int, int>& at : incidences) ++lists.used[at.first];
  lists.start.assign(vertexCount + 1, 0);
  for (int point = 0; point < vertexCount; ++point) {
    const int faces = around.start[point + 1] - around.start[point];
    lists.start[point + 1] = lists.start[point] + lists.used[point] + faces + 1;
  }
  lists.pool.resize(lists.start.back());
  std::fill(lists.used.begin(), lists.used.end(), 0);
  for (const std::pair<int, int>& at : incidences) lists.Append(at.first, at.second);
  std::vector<std::pair<int, int>>().swap(incidences);
}

void ConvexDecomposer::MarkCrowdedFaces(const TriangleMesh& mesh, MeshFacts& facts) {
  const std::vector<double>& vertexClearance = facts.clearance;
  // From each vertex of small clearance, the faces that come within the margin of it: they
  // are connected through the sides that do.
  facts.crowded.assign(mesh.faces.size(), 0);
  std::vector<int> visitedBy(mesh.faces.size(), -1);
  std::vector<int> queue;
  for (int f = 0; f < static_cast<int>(mesh.faces.size()); ++f) {
    for (int v : mesh.faces[f].corners) {
      if (!(vertexClearance[facts.pointOf[v]] > 2.0 * facts.margin) && visitedBy[f] != v) {
        const Vec2& p = mesh.positions[v];
        queue.assign(1, f);
        visitedBy[f] = v;
        while (!queue.empty()) {
          const int g = queue.back();
          queue.pop_back();
          facts.crowded[g] = 1;
          const TriangleMesh::Face& face = mesh.faces[g];
          for (int i = 0; i < 3; ++i) {
            const int next = face.across[i];
            if (next < 0 || visitedBy[next] == v) continue;
            const double distance =
                SegmentDistance(p, mesh.positions[face.corners[i]], mesh.positions[face.corners[(i + 1) % 3]]);
            if (!(distance > 2.0 * facts.margin)) {
              visitedBy[next] = v;
              queue.push_back(next);
            }
          }
        }
      }
    }
  }
}

// The sides of the mesh, each once: room for the diagonals the collection adds while the graph
// stays the one triangulated. A constrained side takes one too where the library split a
// constraint at a point that its edge passes through without ending there (a few sides on a
// large map), and a list reserved short is moved whole when merging fills it.
int ConvexDecomposer::MeshSides(const TriangleMesh& mesh) {
  int count = 0;
  for (int f = 0; f < static_cast<int>(mesh.faces.size()); ++f) {
    for (int across : mesh.faces[f].across) {
      if (across < 0 || f < across) ++count;
    }
  }
  return count;
}

CollectionStatistics ConvexDecomposer::CollectTriangles() {
  graph.PlaceInCells();
  const long gridTests = crossingTests;
  collectionTests = 0;
  const TriangleMesh mesh = triangulation->Mesh();
  // The mesh holds all that is read from the triangulation: its memory goes back now.
  triangulation = std::make_unique<Triangulation>();
  Collection run(mesh, StudyMesh(mesh), static_cast<int>(points.size()));
  const int faceCount = static_cast<int>(mesh.faces.size());
  // Room for the merges too, one per diagonal at most, which merging puts after the triangles:
  // the list is then not moved there. Room that is never filled is never touched.
  const int meshSides = MeshSides(mesh);
  run.collected.reserve(faceCount + meshSides);
  graph.ReserveEdges(meshSides);
  for (int batch = 0, size = 0; batch < faceCount; batch += size) {
    size = FacesPerBatch(faceCount - batch);
    CollectBatch(run, batch, size);
  }
  pieces = std::move(run.collected);
  collectionTests += crossingTests - gridTests;
  return CollectionStatistics{collectionTests};
}

void ConvexDecomposer::CollectBatch(Collection& run, int batch, int size) {
  const int faceCount = static_cast<int>(run.mesh.faces.size());
  const int batchEnd = std::min(faceCount, batch + size);
  // A smaller batch than the last gives back the room of the larger.
  if (run.ahead.capacity() > static_cast<size_t>(size)) {
    std::vector<FaceCheck>().swap(run.ahead);
    run.foreseen = BatchDiagonals();
  }
  run.batch = batch;
  // Points added by an earlier triangle's sides change the graph: the rest takes the full tests.
  run.checkedAhead = run.facts.usable && static_cast<int>(points.size()) == run.graphPoints;
  run.batchEdges = static_cast<int>(edges.size());
  run.foresight = run.checkedAhead;
  if (run.checkedAhead) {
    CheckFacesAhead(run.mesh, run.facts, batch, batchEnd, run.ahead);
    ForeseeDiagonals(run.mesh, run.facts, batch, run.ahead, run.foreseen);
    TestForeseenDiagonals(run.mesh, run.facts, batch, run.ahead, run.foreseen);
  }
  for (int f = batch; f < batchEnd; ++f) {
    parallel.Stop().ThrowIfAskedAt(f - batch);
    CollectFace(run, f);
  }
  EndForesight(run);
}

// The foresight holds up to a face that does not pass as foreseen, and not after it.
void ConvexDecomposer::EndForesight(Collection& run) {
  if (!run.foresight) return;
  ForgetForeseen(run.mesh, run.facts, run.foreseen, static_cast<int>(edges.size()));
  run.foresight = false;
}

void ConvexDecomposer::CollectFace(Collection& run, int f) {
  const TriangleMesh::Face& face = run.mesh.faces[f];
  std::array<Vec2, 3> corners;
  std::array<int, 3> ends;
  const bool unchanged = static_cast<int>(points.size()) == run.graphPoints;
  for (int i = 0; i < 3; ++i) {
    corners[i] = run.mesh.positions[face.corners[i]];
    ends[i] = unchanged ? run.facts.pointOf[face.corners[i]] : FindPoint(corners[i]);
  }
  if (ends[0] == -1 || ends[1] == -1 || ends[2] == -1) return;
  const bool inMesh = unchanged && run.facts.usable;
  FaceCheck* check =
      run.checkedAhead && inMesh && run.ahead[f - run.batch].checked ? &run.ahead[f - run.batch] : nullptr;
  if (!unchanged || !run.facts.usable) EndForesight(run);
  ConvexPiece piece;
  std::array<SegmentGrid::Line, 3> sides;
  if (!IsFaceClean(run, f, corners, inMesh, check, piece, sides)) return;
  AddFacePiece(run, f, corners, ends, inMesh, check, std::move(piece), sides);
}

bool ConvexDecomposer::IsFaceClean(Collection& run, int f, const std::array<Vec2, 3>& corners, bool inMesh,
                                   FaceCheck* check, ConvexPiece& piece, std::array<SegmentGrid::Line, 3>& sides) {
  bool clean = false;
  if (check) {
    sides = check->Sides(run.mesh, run.mesh.faces[f]);
    // An edge that crossed a side then crosses it still; only the diagonals added since are new.
    if (run.foresight) {
      clean = check->clean && !run.foreseen.crossed[f - run.batch];
      if (check->clean && !clean) EndForesight(run);
    } else {
      clean = check->clean && !SidesCrossEdgesSince(run.mesh, run.facts, f, sides, run.batchEdges, collectionTests);
    }
    piece = std::move(check->piece);
  } else {
    // Not tested ahead: a crowded face, or any face once the graph has changed.
    piece = ConvexPiece(std::vector<Vec2>(corners.begin(), corners.end()));
    clean = inMesh ? IsCleanCrowded(run.mesh, run.facts, f, piece, sides) : IsClean(piece, &sides);
    if (!clean) EndForesight(run);
  }
  return clean;
}

void ConvexDecomposer::AddFacePiece(Collection& run, int f, const std::array<Vec2, 3>& corners,
                                    const std::array<int, 3>& ends, bool inMesh, const FaceCheck* check,
                                    ConvexPiece piece, const std::array<SegmentGrid::Line, 3>& sides) {
  const TriangleMesh& mesh = run.mesh;
  MeshFacts& facts = run.facts;
  const int index = static_cast<int>(run.collected.size());
  const CleanGraph before{static_cast<int>(points.size()), static_cast<int>(edges.size())};
  bool mismatched = false;
  piece.edges.reserve(3);
  for (int i = 0; i < 3; ++i) {
    // Since the batch began only the face across a side can have added an edge joining its
    // corners, and it noted it on the side.
    int joining = -1;
    const int slot = 3 * (f - run.batch) + i;
    if (run.foresight) {
      const int foreseenEdge = run.foreseen.sideEdge[slot];
      joining = foreseenEdge < static_cast<int>(edges.size()) ? foreseenEdge : -1;
    } else if (check) {
      const int noted = facts.diagonalOfSide[3 * f + i];
      joining = noted >= 0 ? noted : check->joining[i];
    }
    const int e = AddTriangleSide(corners[i], corners[(i + 1) % 3], ends[i], ends[(i + 1) % 3], before, sides[i],
                                  inMesh, run.foresight || check ? &joining : nullptr);
    graph.RecordSide(e, index);
    piece.edges.push_back(e);
    // A diagonal added as foreseen was noted on its sides when it was foreseen.
    const bool asForeseen = run.foresight && e == run.foreseen.sideEdge[slot];
    if (inMesh && e >= before.edges && !asForeseen) NoteDiagonal(mesh, facts, f, i, e);
    mismatched = mismatched || (run.foresight && !asForeseen);
  }
  if (mismatched) {
    // Not as foreseen (the graph changed): the rest takes the tests in order.
    ForgetForeseen(mesh, facts, run.foreseen, before.edges);
    for (int i = 0; i < 3; ++i) {
      if (piece.edges[i] >= before.edges) NoteDiagonal(mesh, facts, f, i, piece.edges[i]);
    }
    run.foresight = false;
  }
  if (inMesh && static_cast<int>(points.size()) == run.graphPoints) {
    for (int e = before.edges; e < static_cast<int>(edges.size()); ++e) {
      for (int point : {edges[e].first, edges[e].second}) {
        // A full list (more edges at a point than the mesh has sides there) ends the shortcuts.
        facts.usable = facts.usable && facts.incident.Append(point, e);
        facts.newestAt[point] = e;
      }
    }
  }
  run.collected.push_back(std::move(piece));
}

// IsClean of a face that is not crowded, for a usable mesh (see the top): the points it can
// report are the apexes across its sides, the edges those near its corners and those apexes.
bool ConvexDecomposer::IsCleanInMesh(const TriangleMesh& mesh, const MeshFacts& facts, int f,
                                     const ConvexPiece& triangle, std::array<SegmentGrid::Line, 3>& sides,
                                     long& tests) const {
  const TriangleMesh::Face& face = mesh.faces[f];
  const std::vector<Vec2>& corners = triangle.vertices;
  std::array<double, 4> box;
  double tip = 0.0;
  if (PossiblyInsideBox(triangle, box, &tip)) {
    // As IsClean's test of the points in the box.
    auto holds = [&](const Vec2& p) {
      if (p.x < box[0] || p.x > box[2] || p.y < box[1] || p.y > box[3]) return false;
      for (const Vec2& corner : corners) {
        if (IsSamePoint(p, corner)) return false;
      }
      ++tests;
      return triangle.Contains(p);
    };
    for (int i = 0; i < 3; ++i) {
      const int v = ApexAcross(mesh, face, i);
      if (v >= 0 && holds(mesh.positions[v])) return false;
    }
    // Beyond a sharp corner the widened triangle reaches out by `tip`; the points there need
    // not be apexes, but when it is short the only point there is the corner itself.
    if (!(2.0 * tip < kSamePoint)) {
      for (const Vec2& c : corners) {
        if (pointIndex.AnyInBox(c.x - tip, c.y - tip, c.x + tip, c.y + tip,
                                [&](int i) { return holds(points[i].position); })) {
          return false;
        }
      }
    }
  } else {
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      const Vec2& position = points[i].position;
      bool atCorner = false;
      for (const Vec2& corner : corners) atCorner = atCorner || IsSamePoint(position, corner);
      if (atCorner) continue;
      ++tests;
      if (triangle.Contains(position)) return false;
    }
  }
  for (int i = 0; i < 3; ++i)
    sides[i] = SegmentGrid::LineOf(WallSegment(corners[i], corners[(i + 1) % 3] - corners[i]));
  return !SidesCrossEdgesSince(mesh, facts, f, sides, 0, tests);
}

bool ConvexDecomposer::SidesCrossEdgesSince(const TriangleMesh& mesh, const MeshFacts& facts, int f,
                                            const std::array<SegmentGrid::Line, 3>& sides, int since,
                                            long& tests) const {
  const double endReach = kEndReaches * edgeGrid.RegisterReach();
  const int edgeCount = static_cast<int>(edges.size());
  const auto segmentOf = [&](int e) { return EdgeSegment(e); };
  for (int i = 0; i < 3; ++i) {
    const WallSegment& side = sides[i].segment;
    // A point's list is in the order of the edges.
    auto crossesAt = [&](int point) {
      if (facts.newestAt[point] < since) return false;
      const int* first = facts.incident.begin(point);
      for (const int* e = facts.incident.end(point); e != first && *(e - 1) >= since;) {
        --e;
        if (collection::CrossesAtCorner(EdgeSegment(*e), side, tests)) return true;
      }
      return false;
    };
    const bool crossed = AnyAskedVertex(mesh, facts, f, i, [&](int point, int v, bool nearOnly) {
      if (!nearOnly) return crossesAt(point);
      return (since == 0 && edgeGrid.AnyCrossesAround(side, mesh.positions[v], endReach, tests)) ||
             NearDiagonalCrosses(facts, point, side, since, edgeCount, segmentOf, tests);
    });
    // The diagonals went to the line bins in the order of their indices, after every other edge.
    if (crossed ||
        edgeGrid.AnyCrossesAlongLineBetween(side, &sides[i], since, std::numeric_limits<int>::max(), tests)) {
      return true;
    }
  }
  return false;
}

// AddSegment(from, to, DiagonalEdge) for a side of a triangle that IsClean has just passed,
// whose corners are the points `first` and `second`. When no point has been added since
// (`clean`), no edge of that time has changed, and when the points lie exactly at the corners
// the new edge is the very segment that IsClean found crossing none of them (== may differ only
// in the sign of a zero, which no sign test of Crosses sees): only the edges appended since,
// the triangle's own sides, still need the crossing test. They share an end point with the
// side, but the end that End() rounds to need not be exactly that point, so they are tested.
int ConvexDecomposer::AddTriangleSide(const Vec2& from, const Vec2& to, int first, int second, const CleanGraph& clean,
                                      const SegmentGrid::Line& line, bool keepOutOfCells, const int* joining) {
  const bool unchanged = static_cast<int>(points.size()) == clean.points;
  if (!unchanged || points[first].position != from || points[second].position != to) {
    return AddSegment(from, to, DiagonalEdge);
  }
  const int existing = joining ? *joining : graph.FirstEdgeJoining(first, second);
  if (existing != -1) return existing;
  const GraphEdge diagonal{DiagonalEdge, first, second, -1, -1};
  const int added = keepOutOfCells ? graph.AppendEdgeToLines(diagonal, line) : graph.AppendEdge(diagonal, &line);
  const WallSegment side = EdgeSegment(added);
  for (int j = clean.edges; j < added; ++j) {
    if (EdgeSegment(j).Crosses(side)) {
      graph.PlaceInCells();
      AddCrossingPoints(side, CutFlag(DiagonalEdge));
      return static_cast<int>(edges.size()) - 1;
    }
  }
  return added;
}

bool ConvexDecomposer::IsClean(const ConvexPiece& triangle) { return IsClean(triangle, nullptr); }

bool ConvexDecomposer::IsClean(const ConvexPiece& triangle, std::array<SegmentGrid::Line, 3>* sides) {
  graph.PlaceInCells();
  if (!HoldsNoPoint(triangle)) return false;
  const std::vector<Vec2>& corners = triangle.vertices;
  const size_t n = corners.size();
  for (size_t i = 0; i < n; ++i) {
    const WallSegment side(corners[i], corners[(i + 1) % n] - corners[i]);
    // Crosses is symmetric: the other order computes the same four products.
    if (sides && n == 3) {
      (*sides)[i] = SegmentGrid::LineOf(side);
      if (edgeGrid.AnyCrosses(side, kNearReach, &(*sides)[i], &crossingTests)) return false;
    } else if (edgeGrid.AnyCrosses(side, kNearReach, nullptr, &crossingTests)) {
      return false;
    }
  }
  return true;
}

bool ConvexDecomposer::HoldsNoPoint(const ConvexPiece& triangle) {
  const std::vector<Vec2>& corners = triangle.vertices;
  auto holds = [&](int i) {
    const Vec2& position = points[i].position;
    for (const Vec2& corner : corners) {
      if (IsSamePoint(position, corner)) return false;
    }
    ++collectionTests;
    return triangle.Contains(position);
  };
  std::array<double, 4> box;
  if (triangle.convex && PossiblyInsideBox(triangle, box)) {
    // The cells hold points beyond the box too, which the bound shows to lie outside.
    auto holdsInBox = [&](int i) {
      const Vec2& p = points[i].position;
      const bool beyond = p.x < box[0] || p.x > box[2] || p.y < box[1] || p.y > box[3];
      return !(beyond && frame.Holds(p)) && holds(i);
    };
    if (pointIndex.AnyInBox(box[0], box[1], box[2], box[3], holdsInBox)) return false;
  } else if (triangle.convex) {
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      if (holds(i)) return false;
    }
  }
  return true;
}

// IsClean with the diagonals kept out of the cells found near each side by a walk: the cells
// would answer the edges within their register reach of the side.
bool ConvexDecomposer::IsCleanCrowded(const TriangleMesh& mesh, MeshFacts& facts, int f, const ConvexPiece& triangle,
                                      std::array<SegmentGrid::Line, 3>& sides) {
  if (!HoldsNoPoint(triangle)) return false;
  const std::vector<Vec2>& corners = triangle.vertices;
  const double reach = edgeGrid.RegisterReach() + kNearReach;
  for (int i = 0; i < 3; ++i) {
    const Vec2& a = corners[i];
    const Vec2& b = corners[(i + 1) % 3];
    const WallSegment side(a, b - a);
    sides[i] = SegmentGrid::LineOf(side);
    if (edgeGrid.AnyCrosses(side, kNearReach, &sides[i], &crossingTests) ||
        OutOfCellsCrosses(mesh, facts, f, mesh.faces[f].across[i], a, b, reach, side)) {
      return false;
    }
  }
  return true;
}

// The faces that meet the region within `reach` of the segment are connected through the sides
// that meet it, and every side there is a side of such a face.
bool ConvexDecomposer::OutOfCellsCrosses(const TriangleMesh& mesh, MeshFacts& facts, int first, int second,
                                         const Vec2& p, const Vec2& q, double reach, const WallSegment& side) {
  if (outOfCells.empty()) return false;
  return !ForSidesNear(mesh, facts, first, second, p, q, reach, [&](int slot) {
    // A side may note a diagonal foreseen and not yet added.
    const int diagonal = facts.diagonalOfSide[slot];
    if (diagonal < 0 || diagonal >= static_cast<int>(edges.size())) return true;
    ++collectionTests;
    return !EdgeSegment(diagonal).Crosses(side);
  });
}

// Records a diagonal appended on side i of face f on that side of both its faces.
void ConvexDecomposer::NoteDiagonal(const TriangleMesh& mesh, MeshFacts& facts, int f, int i, int edge) const {
  if (edges[edge].kind == DiagonalEdge) NoteOnSide(mesh, facts, f, i, edge);
}

void ConvexDecomposer::NoteOnSide(const TriangleMesh& mesh, MeshFacts& facts, int f, int i, int edge) {
  facts.diagonalOfSide[3 * f + i] = edge;
  const TriangleMesh::Face& face = mesh.faces[f];
  const int across = face.across[i];
  if (across < 0) return;
  const TriangleMesh::Face& other = mesh.faces[across];
  for (int k = 0; k < 3; ++k) {
    if (other.corners[k] == face.corners[(i + 1) % 3] && other.corners[(k + 1) % 3] == face.corners[i]) {
      facts.diagonalOfSide[3 * across + k] = edge;
    }
  }
}

// Contains answers false for a point on the far side of a side's line, away from the centre,
// once both lie clearly off that line: then the way to the centre meets the line strictly
// between them, whatever the rounding. The points that can still count as inside lie in the
// triangle widened by that clearance, whose corners reach out by clearance / sin(angle / 2).
// A sliver whose centre is too close to a side's line gets no such bound (false): every point
// is tested. A piece that is not convex contains nothing and needs no bound. `tip`, when
// given, receives how far the widened triangle reaches beyond the corners, at most.
bool ConvexDecomposer::PossiblyInsideBox(const ConvexPiece& triangle, std::array<double, 4>& box, double* tip) const {
  const std::vector<Vec2>& corners = triangle.vertices;
  if (corners.size() != 3) return false;
  double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0, magnitude = 0.0;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x);
    y1 = std::max(y1, c.y);
    magnitude = std::max({magnitude, std::fabs(c.x), std::fabs(c.y)});
  }
  // The points in the frame's cells lie within it; the others are always tested.
  magnitude = std::max({magnitude, std::fabs(frame.left), std::fabs(frame.bottom),
                        std::fabs(frame.left + frame.columns * frame.cellSize),
                        std::fabs(frame.bottom + frame.rows * frame.cellSize)});
  const double clearance = 1e-9 + 1e-12 * magnitude;
  const Vec2 ab = corners[1] - corners[0], ac = corners[2] - corners[0], bc = corners[2] - corners[1];
  const double twiceArea = std::fabs(ab.x * ac.y - ab.y * ac.x);
  const double la = ab.Length(), lb = ac.Length(), lc = bc.Length();
  if (!(la > 0.0 && lb > 0.0 && lc > 0.0)) return false;
  // The centre lies a third of each altitude from that side.
  const double lowestCentre = twiceArea / std::max({la, lb, lc}) / 3.0;
  if (!(lowestCentre > 4.0 * clearance)) return false;
  // Sine of the sharpest corner: twice the area over the product of its two sides.
  const double sine = twiceArea / std::max({la * lb, la * lc, lb * lc});
  const double reach = 4.0 * clearance / sine + kSamePoint;
  if (!std::isfinite(reach)) return false;
  if (tip) *tip = 4.0 * clearance / sine;
  box = {x0 - reach, y0 - reach, x1 + reach, y1 + reach};
  return true;
}

}  // namespace detail
}  // namespace atlas
