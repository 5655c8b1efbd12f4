// Small rooms for the decomposition tests: outlines turned into walls, an empty builder for
// the steps driven by hand, look-ups in the records, and their comparison.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/convex_decomposition.h"
#include "geometry/detail/convex_decomposer.h"

namespace atlas {
namespace fixtures {

// Expects `a` and `b` to hold the same records, field by field, in the same order.
inline void ExpectSameRecords(const ConvexDecomposition& a, const ConvexDecomposition& b) {
  ASSERT_EQ(a.points.size(), b.points.size());
  for (size_t i = 0; i < a.points.size(); ++i) {
    EXPECT_EQ(a.points[i].position, b.points[i].position);
    EXPECT_EQ(a.points[i].cutPoint, b.points[i].cutPoint);
  }
  ASSERT_EQ(a.edges.size(), b.edges.size());
  for (size_t i = 0; i < a.edges.size(); ++i) {
    const GraphEdge &p = a.edges[i], &q = b.edges[i];
    EXPECT_EQ(std::vector<int>({p.kind, p.first, p.second, p.sideA, p.sideB}),
              std::vector<int>({q.kind, q.first, q.second, q.sideA, q.sideB}));
  }
  ASSERT_EQ(a.pieces.size(), b.pieces.size());
  for (size_t i = 0; i < a.pieces.size(); ++i) {
    EXPECT_EQ(a.pieces[i].vertices, b.pieces[i].vertices);
    EXPECT_EQ(a.pieces[i].mergedInto, b.pieces[i].mergedInto);
    EXPECT_EQ(a.pieces[i].edges, b.pieces[i].edges);
  }
}

// One wall per side of the closed outline, in outline order.
inline std::vector<WallSegment> Room(const std::vector<Vec2>& corners) {
  std::vector<WallSegment> walls;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec2& a = corners[i];
    const Vec2& b = corners[(i + 1) % corners.size()];
    walls.emplace_back(a.x, a.y, b.x, b.y);
  }
  return walls;
}

inline std::vector<WallSegment> SquareRoom() { return Room({{0, 0}, {4, 0}, {4, 4}, {0, 4}}); }

inline std::vector<WallSegment> LRoom() { return Room({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}); }

// A rectangle with a free-standing wall across part of its middle.
inline std::vector<WallSegment> RoomWithInnerWall() {
  std::vector<WallSegment> walls = Room({{0, 0}, {6, 0}, {6, 4}, {0, 4}});
  walls.emplace_back(3, 1, 3, 3);
  return walls;
}

// A builder with empty lists, for building a graph step by step.
inline detail::ConvexDecomposer EmptyGraph() { return detail::ConvexDecomposer({}); }

// Index of the point at exactly p, -1 when there is none; of a ConvexDecomposition or of a
// builder's records, as the three look-ups below.
template <typename Records>
int FindPoint(const Records& d, const Vec2& p) {
  for (int i = 0; i < static_cast<int>(d.points.size()); ++i) {
    if (d.points[i].position == p) return i;
  }
  return -1;
}

// Index of the edge joining the points at a and b, -1 when there is none.
template <typename Records>
int FindEdge(const Records& d, const Vec2& a, const Vec2& b) {
  for (int e = 0; e < static_cast<int>(d.edges.size()); ++e) {
    const Vec2& p = d.points[d.edges[e].first].position;
    const Vec2& q = d.points[d.edges[e].second].position;
    if ((p == a && q == b) || (p == b && q == a)) return e;
  }
  return -1;
}

template <typename Records>
int CountEdges(const Records& d, int kind) {
  int n = 0;
  for (const GraphEdge& e : d.edges) n += e.kind == kind ? 1 : 0;
  return n;
}

inline std::vector<int> Roots(const ConvexDecomposition& d) {
  std::vector<int> roots;
  for (int i = 0; i < static_cast<int>(d.pieces.size()); ++i) {
    if (d.pieces[i].mergedInto == -1) roots.push_back(i);
  }
  return roots;
}

// Records what a decomposition shows: the observer's calls in order, each graph stage with the
// graph it showed, and the finished records.
class StageRecorder : public DecompositionObserver {
 public:
  struct Graph {
    std::vector<GraphPoint> points;
    std::vector<GraphEdge> edges;
  };

  static inline const std::vector<std::string> kEveryStage = {"graph 0", "graph 1", "graph 2", "merge", "finished"};

  std::vector<std::string> events;
  std::vector<Graph> graphs;
  ConvexDecomposition finished;

  void GraphStage(int stage, const std::vector<GraphPoint>& points, const std::vector<GraphEdge>& edges) override {
    events.push_back("graph " + std::to_string(stage));
    graphs.push_back(Graph{points, edges});
  }
  void MergeStarted() override { events.push_back("merge"); }
  void Finished(const ConvexDecomposition& result) override {
    events.push_back("finished");
    finished = result;
  }
};

}  // namespace fixtures
}  // namespace atlas
