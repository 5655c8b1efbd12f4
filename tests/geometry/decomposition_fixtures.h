// Small rooms for the decomposition tests: outlines turned into walls, and edge look-ups.
#pragma once

#include <vector>

#include "geometry/convex_decomposer.h"

namespace atlas {
namespace fixtures {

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

// A decomposer with empty lists, for building a graph step by step.
inline ConvexDecomposer EmptyGraph() { return ConvexDecomposer({}); }

// Index of the point at exactly p, -1 when there is none.
inline int FindPoint(const ConvexDecomposer& d, const Vec2& p) {
  for (int i = 0; i < static_cast<int>(d.points.size()); ++i) {
    if (d.points[i].position == p) return i;
  }
  return -1;
}

// Index of the edge joining the points at a and b, -1 when there is none.
inline int FindEdge(const ConvexDecomposer& d, const Vec2& a, const Vec2& b) {
  for (int e = 0; e < static_cast<int>(d.edges.size()); ++e) {
    const Vec2& p = d.points[d.edges[e].first].position;
    const Vec2& q = d.points[d.edges[e].second].position;
    if ((p == a && q == b) || (p == b && q == a)) return e;
  }
  return -1;
}

inline int CountEdges(const ConvexDecomposer& d, int kind) {
  int n = 0;
  for (const GraphEdge& e : d.edges) n += e.kind == kind ? 1 : 0;
  return n;
}

inline std::vector<int> Roots(const ConvexDecomposer& d) {
  std::vector<int> roots;
  for (int i = 0; i < static_cast<int>(d.pieces.size()); ++i) {
    if (d.pieces[i].mergedInto == -1) roots.push_back(i);
  }
  return roots;
}

}  // namespace fixtures
}  // namespace atlas
