// detail::PlanarGraph: the points and edges of a decomposition under construction, with the
// look-ups the steps ask of them, kept in step with every change as it is made.
//
//   detail::PlanarGraph graph(GridFrame::Around(walls));
//   const int a = graph.AppendPoint(Vec2(0, 0), 0);
//   const int b = graph.AppendPoint(Vec2(4, 0), 0);
//   graph.AppendEdge(GraphEdge{WallEdge, a, b, -1, -1});
//   graph.FindPoint(Vec2(4, 0));  // b
//
// The lists change only through these calls: a point or an edge is indexed as it is appended,
// an edge replaced leaves its old places. The indexes (a point grid, a segment grid and per
// point the edges by their lower end) narrow a query to candidates; the caller's exact test
// then answers as a scan of the list would, in the same order. An edge appended to the lines
// only stays out of the segment grid's cells until PlaceInCells: the collection keeps its new
// diagonals there while it tests a batch, and looks them up itself (OutOfCells).
#pragma once

#include <vector>

#include "geometry/decomposition_records.h"
#include "geometry/grid_frame.h"
#include "geometry/point_index.h"
#include "geometry/segment_grid.h"
#include "geometry/wall_segment.h"

namespace atlas {
namespace detail {

class PlanarGraph {
 public:
  explicit PlanarGraph(const GridFrame& frame);

  const std::vector<GraphPoint>& Points() const { return points; }
  const std::vector<GraphEdge>& Edges() const { return edges; }
  const PointIndex& PointLookup() const { return pointIndex; }
  const SegmentGrid& EdgeLookup() const { return edgeGrid; }
  // The edges appended to the lines only, not yet placed in the cells, in the order appended.
  const std::vector<int>& OutOfCells() const { return outOfCells; }

  // From the edge's `first` point to its `second` point.
  WallSegment EdgeSegment(int edge) const;
  // The first point in index order within `reach` of p that `same` accepts; -1 for none.
  template <typename Same>
  int FirstPointNear(const Vec2& p, double reach, Same same) const {
    return pointIndex.FirstNear(p, reach, same);
  }
  // The lowest edge joining points a and b, either way round; -1 for none.
  int FirstEdgeJoining(int a, int b) const;

  // Appends the point, indexed; answers its index.
  int AppendPoint(const Vec2& p, int cutPoint);
  // Appends the edge, indexed; `line`, when given, may hold the line of its segment (see
  // SegmentGrid::Line). An edge naming a point that does not exist is answered by every query.
  int AppendEdge(const GraphEdge& e, const SegmentGrid::Line* line = nullptr);
  // AppendEdge keeping the edge out of the segment grid's cells until PlaceInCells.
  int AppendEdgeToLines(const GraphEdge& e, const SegmentGrid::Line& line);
  void PlaceInCells();
  void ReplaceEdge(int edge, const GraphEdge& replacement);
  // Records piece `piece` on a side of the edge: the first side free.
  void RecordSide(int edge, int piece);
  // Room in the edge list and its indexes for `more` edges beyond those there: a list that grows
  // by doubling is copied and its memory faulted in again at every step.
  void ReserveEdges(int more);

  // Frees the look-ups, which the merge does not ask; the graph takes no more points or edges.
  void ReleaseLookups();
  // The lists, moved out; the graph is not used afterwards.
  std::vector<GraphPoint> TakePoints() { return std::move(points); }
  std::vector<GraphEdge> TakeEdges() { return std::move(edges); }

 private:
  void IndexEdge(int edge, const SegmentGrid::Line* line);
  // The edges by the lower of their two point indices (a negative one under 0), as lists
  // threaded through the edges: per point the list's first edge, per edge the next one (-1 ends
  // a list). A point has few edges, so a look-up walks its list.
  void LinkByLowerEnd(int edge);
  void UnlinkByLowerEnd(int edge);

  std::vector<GraphPoint> points;
  std::vector<GraphEdge> edges;
  PointIndex pointIndex;
  SegmentGrid edgeGrid;
  std::vector<int> firstByLowerEnd;
  std::vector<int> nextByLowerEnd;
  std::vector<int> outOfCells;
  bool released = false;
};

}  // namespace detail
}  // namespace atlas
