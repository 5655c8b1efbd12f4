// detail::ConvexDecomposer: the builder behind DecomposeConvex, private to geometry/.
//
// It holds a decomposition under construction (its PlanarGraph and its pieces) with the steps
// that grow them. DecomposeConvex runs the steps in order; the unit tests drive them by hand:
//
//   detail::ConvexDecomposer d({});
//   d.AddSegment(Vec2(0, 0), Vec2(4, 0), WallEdge);
//
// The look-ups go through the graph's indexes (a frame laid over the walls given to the
// constructor). An index only narrows the records to candidates, which then take the same
// exact test, in the same index order, as a scan of the whole list would; so every answer and
// every order is that of the scan. Only the speed depends on the frame: records far outside it
// are kept in a list that every query tests.
// The cut pass also leaves out the (point, wall) pairs that other walls provably hide (see
// BandCover): the exact tests would reject every one of them. The collection of the triangles
// asks the triangulation where the exact tests can still err, and the indexes only there (see
// convex_collection.cpp).
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/convex_decomposition.h"
#include "geometry/cut_blockers.h"
#include "geometry/decomposition_records.h"
#include "geometry/detail/planar_graph.h"
#include "geometry/grid_frame.h"
#include "geometry/parallel_context.h"
#include "geometry/point_index.h"
#include "geometry/segment_grid.h"
#include "geometry/wall_segment.h"

namespace atlas {

class BandCover;
class Triangulation;
struct TriangleMesh;

namespace detail {

// What one collection of the triangles counted.
struct CollectionStatistics {
  long exactTests = 0;  // containments and crossings tested
};

class ConvexDecomposer {
 public:
  // Lays the indexes' frame over `walls`; the lists start empty. The passes run on the threads
  // of `parallel`, whose pool must outlive the builder.
  explicit ConvexDecomposer(const std::vector<WallSegment>& walls, const ParallelContext& parallel = {});
  ~ConvexDecomposer();

  // The records, moved out; the builder is not used afterwards.
  ConvexDecomposition TakeRecords();
  WallSegment EdgeSegment(int edge) const { return graph.EdgeSegment(edge); }

  // AddPoint throws DecompositionLimitError rather than add a point beyond `limit` (none
  // unless set).
  void LimitPoints(long limit, int wallCount);

  // The graph.
  int AddPoint(const Vec2& p, int cutPoint);
  bool SplitEdgesAt(int point);
  int AddEdge(const GraphEdge& e);
  int AddSegment(const WallSegment& s, int kind);
  int AddSegment(const Vec2& a, const Vec2& b, int kind);
  bool HasPoint(const Vec2& p) const;
  bool HasEdge(int a, int b) const;

  // Perpendicular cuts from the graph points onto the walls given to the construction. The
  // candidates are looked for wall by wall on the context's workers, in blocks of walls; the
  // result does not depend on how many.
  void AddCuts(const std::vector<WallSegment>& walls);

  // The constrained triangulation of every graph edge, then its triangles as pieces, with
  // their sides recorded on the edges; the collection reads the triangulation once and lets it
  // go. The triangles are tested in batches, each on the context's workers against the graph as
  // the batch began, then in order against the diagonals the batch has added; the result does
  // not depend on how many threads.
  void Triangulate();
  // Answers what the collection counted, for the benchmarks.
  CollectionStatistics CollectTriangles();
  // Tests the faces in batches of `facesPerBatch` (0: by the faces left, see FacesPerBatch), for
  // the tests that compare batches of any size with one batch.
  void SetCollectionBatch(int facesPerBatch);
  bool IsClean(const ConvexPiece& triangle);

  // Frees the look-up indexes, which merging does not use; the graph takes no more records.
  void ReleaseLookups() { graph.ReleaseLookups(); }

  // Merging the triangles into convex pieces, group by group of pieces that diagonals join, on
  // the context's workers; the result does not depend on how many.
  std::vector<int> MergeOrder() const;
  void MergeTriangles();

 private:
  // Cuts: which perpendicular connections qualify, each with the graph point it starts at in
  // `starts`, and which of them survive their crossings (their indices, in order).
  std::vector<WallSegment> CutCandidates(const std::vector<WallSegment>& walls, std::vector<int>& starts);
  template <typename Visit>
  void ForPointsFacingWall(const std::vector<WallSegment>& walls, int j, const CutBlockers& blockers,
                           CutBlockers::Marks& marks, BandCover& cover, Visit visit) const;
  bool CoversWithShades(const WallSegment& wall) const;
  template <typename Visit>
  void WalkBandSide(const std::vector<WallSegment>& walls, int j, const CutBlockers& blockers,
                    CutBlockers::Marks& marks, BandCover& cover, double widening, int side, Visit visit) const;
  // Reads the graph and its indexes only (they are caught up before), so that workers on
  // several threads can ask it at once.
  template <typename CrossesOtherWall>
  bool IsCutCandidate(int from, const WallSegment& wall, const WallSegment& cut,
                      CrossesOtherWall crossesOtherWall) const;
  std::vector<int> SurvivingCuts(const std::vector<WallSegment>& candidates) const;
  void AddCutFrom(int point, const WallSegment& cut);
  // How the cut pass over `walls` walls is shared out.
  PassPlan CutPassPlan(long walls) const;
  // The faces of the next batch of the collection, with `left` faces still to collect.
  int FacesPerBatch(int left) const;

  // The diagonal edges in the order of MergeOrder.
  std::vector<int> DiagonalMergeOrder() const;
  // The edges that keep(edge) accepts in the order of MergeOrder.
  template <typename Keep>
  std::vector<int> MergeOrderOf(Keep keep) const;
  // Every edge's length, worked out on the context's workers; `anyNaN` tells whether one is NaN.
  std::vector<double> EdgeLengths(bool& anyNaN) const;

  // `line` may hold the line of `added` (see SegmentGrid::Line).
  void AddCrossingPoints(const WallSegment& added, int cutPoint, const SegmentGrid::Line* line = nullptr);
  bool PossiblyInsideBox(const ConvexPiece& triangle, std::array<double, 4>& box, double* tip = nullptr) const;

  // The graph's size when a triangle passed IsClean.
  struct CleanGraph {
    int points;
    int edges;
  };
  int FindPoint(const Vec2& p) const;
  // What the triangulation says about the graph it was built from (see convex_collection.cpp).
  struct MeshFacts;
  MeshFacts StudyMesh(const TriangleMesh& mesh) const;
  // Its steps: the graph point of each vertex, and whether the mesh is usable (answered);
  // the clearance of each point, with the points that follow it round its faces; the sides near
  // the points of small clearance; the edges at or through each point; the crowded faces.
  struct MeshNeighbours {
    std::vector<int> start;  // per point p: its followers are points[start[p]] up to points[start[p + 1]]
    std::vector<int> points;
  };
  bool MatchMeshVertices(const TriangleMesh& mesh, MeshFacts& facts) const;
  MeshNeighbours MeasureClearances(const TriangleMesh& mesh, MeshFacts& facts) const;
  void FindNearSides(const TriangleMesh& mesh, MeshFacts& facts) const;
  void ListIncidentEdges(const TriangleMesh& mesh, const MeshNeighbours& around, MeshFacts& facts) const;
  static void MarkCrowdedFaces(const TriangleMesh& mesh, MeshFacts& facts);
  static int MeshSides(const TriangleMesh& mesh);
  // IsClean of a face of that graph, asking the indexes only where the rounded tests can err;
  // it reads the records and indexes only, and adds the exact tests it makes to `tests`, so that
  // workers on several threads can ask it at once.
  bool IsCleanInMesh(const TriangleMesh& mesh, const MeshFacts& facts, int face, const ConvexPiece& triangle,
                     std::array<SegmentGrid::Line, 3>& sides, long& tests) const;
  // The crossing tests of IsCleanInMesh, of the edges from `since` on: every edge (0), or the
  // diagonals appended since the graph had `since` edges (the cells hold no diagonal of the
  // collection).
  bool SidesCrossEdgesSince(const TriangleMesh& mesh, const MeshFacts& facts, int face,
                            const std::array<SegmentGrid::Line, 3>& sides, int since, long& tests) const;
  // The vertices whose edges the crossing tests of side `side` of a face ask about:
  // visit(point, v, nearOnly) for its two corners (nearOnly for a corner of small clearance,
  // whose nearby sides are asked instead of its edges), then for its apex and the apex across
  // when they lie near the side's line. Answers whether a visit answered true, stopping there.
  template <typename Visit>
  bool AnyAskedVertex(const TriangleMesh& mesh, const MeshFacts& facts, int face, int side, Visit visit) const;
  // A face of a batch as IsCleanInMesh found it when the batch began.
  struct FaceCheck;
  // IsCleanInMesh of the faces from `first` up to `last` that are not crowded, with the lines of
  // every face's sides and the edges joining its corners, on several threads, into
  // checks[face - first].
  void CheckFacesAhead(const TriangleMesh& mesh, const MeshFacts& facts, int first, int last,
                       std::vector<FaceCheck>& checks);
  // The diagonals a batch adds as foreseen (see convex_collection.cpp): noted on the mesh's
  // sides and points, then tested on several threads, and taken back from index `from` on.
  struct BatchDiagonals;
  void ForeseeDiagonals(const TriangleMesh& mesh, MeshFacts& facts, int batch, const std::vector<FaceCheck>& checks,
                        BatchDiagonals& foreseen) const;
  void TestForeseenDiagonals(const TriangleMesh& mesh, const MeshFacts& facts, int batch,
                             const std::vector<FaceCheck>& checks, BatchDiagonals& foreseen);
  void ForgetForeseen(const TriangleMesh& mesh, MeshFacts& facts, BatchDiagonals& foreseen, int from) const;
  // The collection's steps: a batch of `size` faces from `batch` on, tested ahead where the
  // graph is the one triangulated; each face of it, tested and, when clean, added as a piece
  // with its sides; the end of the batch's foresight.
  struct Collection;
  void CollectBatch(Collection& run, int batch, int size);
  void CollectFace(Collection& run, int f);
  bool IsFaceClean(Collection& run, int f, const std::array<Vec2, 3>& corners, bool inMesh, FaceCheck* check,
                   ConvexPiece& piece, std::array<SegmentGrid::Line, 3>& sides);
  void AddFacePiece(Collection& run, int f, const std::array<Vec2, 3>& corners, const std::array<int, 3>& ends,
                    bool inMesh, const FaceCheck* check, ConvexPiece piece,
                    const std::array<SegmentGrid::Line, 3>& sides);
  void EndForesight(Collection& run);
  // IsClean, keeping the lines of a triangle's sides in `sides` for their edges.
  bool IsClean(const ConvexPiece& triangle, std::array<SegmentGrid::Line, 3>* sides);
  // `keepOutOfCells`: a new diagonal goes to the lines only (PlanarGraph::AppendEdgeToLines).
  // `joining`, when given, is FirstEdgeJoining(first, second) as it stands.
  int AddTriangleSide(const Vec2& from, const Vec2& to, int first, int second, const CleanGraph& clean,
                      const SegmentGrid::Line& line, bool keepOutOfCells, const int* joining = nullptr);
  // IsClean's test of the points.
  bool HoldsNoPoint(const ConvexPiece& triangle);
  // IsClean of a crowded face of that graph, with the diagonals kept out of the cells.
  bool IsCleanCrowded(const TriangleMesh& mesh, MeshFacts& facts, int face, const ConvexPiece& triangle,
                      std::array<SegmentGrid::Line, 3>& sides);
  template <typename Visit>
  static bool ForSidesNear(const TriangleMesh& mesh, MeshFacts& facts, int first, int second, const Vec2& p,
                           const Vec2& q, double reach, Visit visit);
  // Whether a diagonal kept out of the cells near a point of small clearance crosses `side`;
  // only the diagonals from `first` up to `last` count, and `segmentOf(d)` is d's segment.
  template <typename SegmentOf>
  static bool NearDiagonalCrosses(const MeshFacts& facts, int point, const WallSegment& side, int first, int last,
                                  SegmentOf segmentOf, long& tests);
  // Records a diagonal kept out of the cells on the faces beside it; NoteOnSide records any
  // edge (-1: none) there.
  void NoteDiagonal(const TriangleMesh& mesh, MeshFacts& facts, int face, int side, int edge) const;
  static void NoteOnSide(const TriangleMesh& mesh, MeshFacts& facts, int face, int side, int edge);
  // Whether a diagonal kept out of the cells within `reach` of the segment from p to q crosses
  // `side`, found by a walk over the faces from `first` and `second` (-1 for none).
  bool OutOfCellsCrosses(const TriangleMesh& mesh, MeshFacts& facts, int first, int second, const Vec2& p,
                         const Vec2& q, double reach, const WallSegment& side);

  int collectionBatch = 0;
  // Shared by every parallel pass of the decomposition; running a pass changes no record.
  ParallelContext parallel;
  long pointLimit = -1;
  int limitWalls = 0;
  std::unique_ptr<Triangulation> triangulation;
  GridFrame frame;
  PlanarGraph graph;
  // The exact tests of the collection under way.
  long collectionTests = 0;
  // The crossing tests the edge grid has made for this builder: those made while the triangles
  // are collected count among the collection's.
  long crossingTests = 0;
  // The edges SplitEdgesAt splits, kept between calls for its room.
  std::vector<int> splitScratch;

 public:
  // The graph's lists, read only: every change goes through the graph, which keeps its
  // look-ups in step. The pieces: triangles first, in face order, then merged pieces.
  const std::vector<GraphPoint>& points = graph.Points();
  const std::vector<GraphEdge>& edges = graph.Edges();
  std::vector<ConvexPiece> pieces;

 private:
  // The graph's look-ups, read only.
  const PointIndex& pointIndex = graph.PointLookup();
  const SegmentGrid& edgeGrid = graph.EdgeLookup();
  const std::vector<int>& outOfCells = graph.OutOfCells();
};

}  // namespace detail
}  // namespace atlas
