// DecomposeConvex: the convex decomposition of the free plane bounded by the walls, as a value.
//
//   const ConvexDecomposition d = DecomposeConvex(walls);
//   for (const ConvexPiece& piece : d.pieces) if (piece.mergedInto == -1) Use(piece);
//
// The work, in order: a planar graph of the walls (split where they cross or touch),
// perpendicular cuts from graph points onto facing walls, a constrained Delaunay triangulation
// with every graph edge as a constraint, the triangles as convex pieces with the graph edges on
// their sides, and the merge of neighbouring pieces across diagonals into larger convex pieces.
// The pieces whose `mergedInto` is -1 are the roots. Degenerate walls (none, or all on one line)
// give no pieces. Nothing is drawn or printed; an observer, when given, sees the stages.
//
// Tolerances are absolute, in metres: points closer than 1e-6 are one point; a cut is square to
// its wall within 1e-7 of the unnormalised dot product. The same walls always give the same
// records in the same order.
//
// Walls that nearly coincide (just over 1e-6 apart, crossing at tiny angles) can make crossings
// and cuts multiply far beyond what a map's walls make (under 3 graph points per wall): the
// decomposition stops with DecompositionLimitError once its graph would have more than
// kGraphPointsPerWall points per wall plus kSpareGraphPoints.
#pragma once

#include <stdexcept>
#include <vector>

#include "geometry/decomposition_records.h"
#include "geometry/parallel_context.h"
#include "geometry/wall_segment.h"

namespace atlas {

constexpr int kGraphPointsPerWall = 16;
constexpr int kSpareGraphPoints = 256;

// The graph outgrew its bound; what() is one line naming the counts.
class DecompositionLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Milliseconds spent in each stage of one decomposition, and the collection's exact tests, for
// the benchmarks. The observer's
// GraphStage and Finished calls are counted apart, in `images`.
struct DecompositionTimings {
  double graph = 0.0;          // adding the walls
  double cuts = 0.0;           // the perpendicular cuts
  double triangulation = 0.0;  // inserting the constraints
  double collection = 0.0;     // collecting the triangles
  double merging = 0.0;        // merging the triangles
  double images = 0.0;         // the observer's four views of the stages
  long collectionTests = 0;    // exact tests (containments, crossings) made collecting the triangles
};

struct ConvexDecomposition {
  std::vector<GraphPoint> points;
  std::vector<GraphEdge> edges;
  // Triangles first, in face order, then merged pieces in the order they were made.
  std::vector<ConvexPiece> pieces;

  // From the edge's `first` point to its `second` point.
  WallSegment EdgeSegment(int edge) const;
  // The piece that now owns piece `piece`, following `mergedInto`; -1 for -1.
  int Root(int piece) const;
};

// What a decomposition shows while it runs; every method has an empty default.
class DecompositionObserver {
 public:
  virtual ~DecompositionObserver() = default;
  // The graph after the walls (stage 0), after the cuts (1), after the triangulation (2).
  virtual void GraphStage(int /*stage*/, const std::vector<GraphPoint>& /*points*/,
                          const std::vector<GraphEdge>& /*edges*/) {}
  // Right before the triangles are merged.
  virtual void MergeStarted() {}
  // The final pieces.
  virtual void Finished(const ConvexDecomposition& /*result*/) {}
};

// `observer` and `timings` may be null; `timings` receives the time of each stage. The passes
// run on the threads of `parallel` (the first form: on a pool of its own, with as many workers
// as AvailableWorkers gives). Throws DecompositionLimitError when the graph outgrows its bound
// (see above), and ComputationStopped within moments of the stop token of `parallel` being asked.
ConvexDecomposition DecomposeConvex(std::vector<WallSegment> walls, DecompositionObserver* observer = nullptr,
                                    DecompositionTimings* timings = nullptr);
ConvexDecomposition DecomposeConvex(std::vector<WallSegment> walls, const ParallelContext& parallel,
                                    DecompositionObserver* observer = nullptr, DecompositionTimings* timings = nullptr);

}  // namespace atlas
