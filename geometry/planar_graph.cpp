/*
 * Stores points and edges by index and keeps the look-ups over them in step. Each append or
 * replacement also enters the point index, or the edge grid and a linked list of the edges that
 * share a lower end. Edges may wait outside the grid's cells until PlaceInCells. ReleaseLookups
 * ends the building: points and edges stay readable, but appending asserts.
 */
#include "geometry/detail/planar_graph.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/assertion.h"

namespace atlas {
namespace detail {

PlanarGraph::PlanarGraph(const GridFrame& frame) : pointIndex(frame), edgeGrid(frame) {}

WallSegment PlanarGraph::EdgeSegment(int edge) const {
  const Vec2& a = points[edges[edge].first].position;
  const Vec2& b = points[edges[edge].second].position;
  return WallSegment(a, b - a);
}

// Walks the list of the lower end and answers -1 when no edge joins the two. The list runs in
// order of linking, newest first, and a replaced edge moves to its head, so the lowest index is
// known only at the end of the walk. Negative ends share list 0, hence the test of both ends.
int PlanarGraph::FirstEdgeJoining(int a, int b) const {
  const auto [lower, higher] = std::minmax(a, b);
  const int list = std::max(lower, 0);
  if (list >= static_cast<int>(firstByLowerEnd.size())) return -1;
  int first = -1;
  for (int edge = firstByLowerEnd[list]; edge != -1; edge = nextByLowerEnd[edge]) {
    const auto [edgeLower, edgeHigher] = std::minmax(edges[edge].first, edges[edge].second);
    if (edgeLower == lower && edgeHigher == higher && (first == -1 || edge < first)) first = edge;
  }
  return first;
}

int PlanarGraph::AppendPoint(const Vec2& p, int cutPoint) {
  ATLAS_ASSERT(!released);
  points.push_back(GraphPoint{p, cutPoint});
  const int added = static_cast<int>(points.size()) - 1;
  pointIndex.Add(added, p);
  return added;
}

int PlanarGraph::AppendEdge(const GraphEdge& e, const SegmentGrid::Line* line) {
  ATLAS_ASSERT(!released);
  edges.push_back(e);
  const int added = static_cast<int>(edges.size()) - 1;
  IndexEdge(added, line);
  ATLAS_ASSERT(nextByLowerEnd.size() == edges.size());
  return added;
}

// Until PlaceInCells runs, the edge is found by its ends and its line but is not yet placed in the
// cells. Both ends must already be points, since EdgeSegment reads them unchecked.
int PlanarGraph::AppendEdgeToLines(const GraphEdge& e, const SegmentGrid::Line& line) {
  ATLAS_ASSERT(!released);
  edges.push_back(e);
  const int added = static_cast<int>(edges.size()) - 1;
  LinkByLowerEnd(added);
  edgeGrid.AddToLines(added, EdgeSegment(added), &line);
  outOfCells.push_back(added);
  ATLAS_ASSERT(nextByLowerEnd.size() == edges.size());
  return added;
}

void PlanarGraph::PlaceInCells() {
  for (int edge : outOfCells) edgeGrid.PlaceInCells(edge);
  outOfCells.clear();
}

void PlanarGraph::ReplaceEdge(int edge, const GraphEdge& replacement) {
  ATLAS_ASSERT(edge >= 0 && edge < static_cast<int>(edges.size()));
  // The list is found from the edge's old ends, so unlinking has to come before the overwrite.
  UnlinkByLowerEnd(edge);
  edges[edge] = replacement;
  IndexEdge(edge, nullptr);
}

// A side of -1 is free: the first piece goes to sideA, the next to sideB.
void PlanarGraph::RecordSide(int edge, int piece) {
  GraphEdge& e = edges[edge];
  if (e.sideA == -1) {
    e.sideA = piece;
  } else {
    e.sideB = piece;
  }
}

void PlanarGraph::ReserveEdges(int more) {
  const int room = static_cast<int>(edges.size()) + more;
  edges.reserve(room);
  nextByLowerEnd.reserve(room);
  edgeGrid.Reserve(room);
}

void PlanarGraph::ReleaseLookups() {
  pointIndex = PointIndex();
  edgeGrid = SegmentGrid();
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  // FirstEdgeJoining then answers -1 for every pair.
  std::vector<int>().swap(firstByLowerEnd);
  std::vector<int>().swap(nextByLowerEnd);
  std::vector<int>().swap(outOfCells);
  released = true;
}

void PlanarGraph::IndexEdge(int edge, const SegmentGrid::Line* line) {
  const GraphEdge& e = edges[edge];
  LinkByLowerEnd(edge);
  const int count = static_cast<int>(points.size());
  // An edge with an end outside `points` has no segment to compute; it enters the grid with a
  // start that is not finite.
  const bool placed = e.first >= 0 && e.second >= 0 && e.first < count && e.second < count;
  edgeGrid.Add(edge, placed ? EdgeSegment(edge) : WallSegment(Vec2(NAN, NAN), Vec2()), line);
}

// The new edge becomes the head: if list 3 starts at edge 2, linking edge 5 between points 7 and 3
// makes it 5, then 2.
void PlanarGraph::LinkByLowerEnd(int edge) {
  const int list = std::max(std::min(edges[edge].first, edges[edge].second), 0);
  if (list >= static_cast<int>(firstByLowerEnd.size())) firstByLowerEnd.resize(list + 1, -1);
  if (edge >= static_cast<int>(nextByLowerEnd.size())) nextByLowerEnd.resize(edge + 1, -1);
  nextByLowerEnd[edge] = firstByLowerEnd[list];
  firstByLowerEnd[list] = edge;
}

void PlanarGraph::UnlinkByLowerEnd(int edge) {
  const int list = std::max(std::min(edges[edge].first, edges[edge].second), 0);
  if (list >= static_cast<int>(firstByLowerEnd.size())) return;
  // `link` points at the index that leads to the current edge, so the head and a later entry are
  // removed by the same assignment.
  for (int* link = &firstByLowerEnd[list]; *link != -1; link = &nextByLowerEnd[*link]) {
    if (*link == edge) {
      *link = nextByLowerEnd[edge];
      return;
    }
  }
}

}  // namespace detail
}  // namespace atlas
