// ScanningDecomposer: the straightforward convex decomposition, kept as the oracle of
// DecomposeConvex (test-only code).
//
// Every step as the decomposition was first written: AddPoint, HasPoint, HasEdge, AddEdge and
// SplitEdgesAt scan the lists, the cut candidates test every point against every wall and every
// candidate against every point and wall, and IsClean tests each triangle against all points and
// edges. It draws no stage images and prints nothing; the records it builds (points, edges with
// their sides, pieces with `mergedInto`) are the reference the decomposition of geometry/ must
// match exactly. Slow on purpose: quadratic and worse in the number of walls.
#pragma once

#include <memory>
#include <vector>

#include "geometry/decomposition_records.h"
#include "geometry/triangulation.h"
#include "geometry/wall_segment.h"

namespace atlas {
namespace oracle {

class ScanningDecomposer {
 public:
  std::vector<GraphPoint> points;
  std::vector<GraphEdge> edges;
  // Triangles first, in face order, then merged pieces in the order they were made.
  std::vector<ConvexPiece> pieces;
  std::unique_ptr<Triangulation> triangulation;

  // Runs the whole decomposition: graph, cuts, triangles, merging.
  explicit ScanningDecomposer(const std::vector<WallSegment>& walls);

  WallSegment EdgeSegment(int edge) const;

  int AddPoint(const Vec2& p, int cutPoint);
  bool SplitEdgesAt(int point);
  int AddEdge(const GraphEdge& e);
  int AddSegment(const WallSegment& s, int kind);
  int AddSegment(const Vec2& a, const Vec2& b, int kind);
  bool HasPoint(const Vec2& p) const;
  bool HasEdge(int a, int b) const;

  void AddCuts(const std::vector<WallSegment>& walls);
  std::vector<WallSegment> CutCandidates(const std::vector<WallSegment>& walls);
  bool IsCutCandidate(int from, const std::vector<WallSegment>& walls, int wall, const WallSegment& cut);
  static std::vector<WallSegment> ThinCrossingCuts(const std::vector<WallSegment>& candidates);

  void Triangulate();
  void CollectTriangles();
  bool IsClean(const ConvexPiece& triangle) const;

  std::vector<int> MergeOrder() const;
  void MergeTriangles();
  int Root(int piece) const;
};

}  // namespace oracle
}  // namespace atlas
