// ConvexDecomposer: the convex decomposition of the free plane bounded by the walls.
//
// The construction does all the work: a planar graph of the walls (split where they cross or
// touch), perpendicular cuts from graph points onto facing walls, a constrained Delaunay
// triangulation with every graph edge as a constraint, the triangles as convex pieces with the
// graph edges on their sides, and finally the merge of neighbouring pieces across diagonals into
// larger convex pieces. Afterwards `points`, `edges` and `pieces` are final and only read; the
// pieces whose `mergedInto` is -1 are the roots. Debug images of the stages go to "Images" when
// that directory exists.
//
// Tolerances are absolute, in metres: points closer than 1e-6 are one point; a cut is square to
// its wall within 1e-7 of the unnormalised dot product.
//
// The look-ups go through grid indexes of the points and edges (a frame laid over the walls
// given to the construction) and per-point lists of the edges. An index only narrows the
// records to candidates, which then take the same exact test, in the same index order, as a
// scan of the whole list would; so every answer and every order is that of the scan. Only the
// speed depends on the frame: records far outside it are kept in a list that every query tests.
// The cut pass also leaves out the (point, wall) pairs that other walls provably hide (see
// BandCover): the exact tests would reject every one of them.
//
// The operations are public so that a graph can be built step by step: a decomposer made from
// an empty wall list has empty lists, and AddSegment and the stages can then be driven by hand.
// Records appended to the lists by hand are indexed on the next operation; records changed in
// place by hand are not seen by the indexes.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/decomposition_records.h"
#include "geometry/grid_frame.h"
#include "geometry/point_index.h"
#include "geometry/segment_grid.h"
#include "geometry/wall_segment.h"

namespace atlas {

class BandCover;
class CutBlockers;
class Triangulation;

// Milliseconds spent in each stage of one construction, for the benchmark. Writing the debug
// images is counted apart, in `images`.
struct DecompositionTimings {
  double graph = 0.0;          // adding the walls
  double cuts = 0.0;           // AddCuts
  double triangulation = 0.0;  // inserting the constraints
  double collection = 0.0;     // CollectTriangles
  double merging = 0.0;        // MergeTriangles
  double images = 0.0;         // the four debug images
};

class ConvexDecomposer {
 public:
  std::vector<GraphPoint> points;
  std::vector<GraphEdge> edges;
  // Triangles first, in face order, then merged pieces in the order they were made.
  std::vector<ConvexPiece> pieces;
  // Kept after construction; not read again.
  std::unique_ptr<Triangulation> triangulation;
  // Number of the next stage image file.
  int imageCounter = 0;

  // Runs the whole decomposition; `timings`, when given, receives the time of each stage.
  explicit ConvexDecomposer(std::vector<WallSegment> walls, DecompositionTimings* timings = nullptr);
  ~ConvexDecomposer();
  ConvexDecomposer(ConvexDecomposer&&) noexcept;
  ConvexDecomposer& operator=(ConvexDecomposer&&) noexcept;

  // From the edge's `first` point to its `second` point.
  WallSegment EdgeSegment(int edge) const;

  // The graph.
  int AddPoint(const Vec2& p, int cutPoint);
  bool SplitEdgesAt(int point);
  int AddEdge(const GraphEdge& e);
  int AddSegment(const WallSegment& s, int kind);
  int AddSegment(const Vec2& a, const Vec2& b, int kind);
  bool HasPoint(const Vec2& p) const;
  bool HasEdge(int a, int b) const;

  // Perpendicular cuts from the graph points onto the walls given to the construction.
  void AddCuts(const std::vector<WallSegment>& walls);

  // Triangles as pieces, with their sides recorded on the edges.
  void Triangulate();
  void CollectTriangles();
  bool IsClean(const ConvexPiece& triangle) const;

  // Merging the triangles into convex pieces.
  std::vector<int> MergeOrder() const;
  void MergeTriangles();
  // The piece that now owns piece `piece`, following `mergedInto`; -1 for -1.
  int Root(int piece) const;

  // Debug images at `scale` pixels per metre.
  void DrawStage(double scale);
  void DrawPieces(double scale) const;

 private:
  // Cuts: which perpendicular connections qualify, and which of them survive their crossings.
  std::vector<WallSegment> CutCandidates(const std::vector<WallSegment>& walls);
  template <typename Visit>
  void ForPointsFacingWall(const std::vector<WallSegment>& walls, int j, CutBlockers& blockers, BandCover& cover,
                           Visit visit) const;
  bool CoversWithShades(const WallSegment& wall) const;
  template <typename Visit>
  void WalkBandSide(const std::vector<WallSegment>& walls, int j, CutBlockers& blockers, BandCover& cover,
                    double widening, int side, Visit visit) const;
  template <typename CrossesOtherWall>
  bool IsCutCandidate(int from, const WallSegment& wall, const WallSegment& cut, CrossesOtherWall crossesOtherWall);
  std::vector<WallSegment> ThinCrossingCuts(const std::vector<WallSegment>& candidates) const;

  // The graph's look-up indexes and the edits that keep them in step with the lists.
  void CatchUpIndexes() const;
  int FirstEdgeJoining(int a, int b) const;
  // `line`, when given, may hold the line of the edge's segment (see SegmentGrid::Line).
  void IndexEdge(int edge, const SegmentGrid::Line* line = nullptr) const;
  int AppendEdge(const GraphEdge& e, const SegmentGrid::Line* line = nullptr);
  void ReplaceEdge(int edge, const GraphEdge& replacement);
  void AddCrossingPoints(const WallSegment& added, int cutPoint);
  bool PossiblyInsideBox(const ConvexPiece& triangle, std::array<double, 4>& box) const;

  void InsertConstraints();
  // The graph's size when a triangle passed IsClean.
  struct CleanGraph {
    int points;
    int edges;
  };
  int FindPoint(const Vec2& p) const;
  bool FindCorners(const std::array<Vec2, 3>& corners, std::array<int, 3>& ends) const;
  // IsClean, keeping the lines of a triangle's sides in `sides` for their edges.
  bool IsClean(const ConvexPiece& triangle, std::array<SegmentGrid::Line, 3>* sides) const;
  int AddTriangleSide(const Vec2& from, const Vec2& to, int first, int second, const CleanGraph& clean,
                      const SegmentGrid::Line& line);

  DecompositionTimings* timings = nullptr;
  GridFrame frame;
  // Caught up lazily (see above), hence mutable.
  mutable PointIndex pointIndex;
  mutable SegmentGrid edgeGrid;
  // The edges by the lower of their two point indices (a negative one under 0); a point has
  // few edges, so a look-up scans its list.
  struct EdgeEnds {
    int lower;
    int higher;
    int edge;
  };
  mutable std::vector<std::vector<EdgeEnds>> edgesByLowerEnd;
  mutable int indexedPoints = 0;
  mutable int indexedEdges = 0;
};

}  // namespace atlas
