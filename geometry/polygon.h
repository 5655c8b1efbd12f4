// Polygon: a simple outline with its convexity, vertex mean and area fixed at construction.
//
// Either orientation is accepted. `centre` and `area` are meaningful only for convex outlines
// and stay (0, 0) and 0 otherwise; a merge replaces the whole value.
#pragma once

#include <vector>

#include "geometry/vec2.h"

namespace atlas {

class Polygon {
 public:
  std::vector<Vec2> vertices;
  Vec2 centre;
  double area = 0.0;
  // Last, so that a derived record's first small field fills the padding after it (a piece is
  // then 80 bytes, not 88: the decomposition keeps a hundred thousand on a large map).
  bool convex = false;

  Polygon() = default;
  explicit Polygon(std::vector<Vec2> outline);

  std::vector<Vec2> Vertices() const { return vertices; }
  bool IsConvex() const { return convex; }
  double Area() const { return area; }

  // A triangle whose corners are finite, at least 1e-6 apart and far below 1e100 in size: its
  // angles add up to pi within far less than CheckConvex's slack, so it is convex without the
  // test, and the other fields come out as the constructor's.
  static Polygon ConvexTriangle(const Vec2& a, const Vec2& b, const Vec2& c);
  // An outline that the caller has found to pass CheckConvex: the constructor's value, without
  // running the test again.
  static Polygon PassedConvexTest(std::vector<Vec2> outline);
  // Angle-sum test, allowing 0.0001 radian per vertex.
  static bool CheckConvex(const std::vector<Vec2>& outline);
  // The angle at `here` between its neighbours, in [0, pi], as CheckConvex measures it; the
  // same whichever neighbour comes first.
  static double VertexAngle(const Vec2& previous, const Vec2& here, const Vec2& next);
  // CheckConvex's verdict from the angles of an outline's vertices, in vertex order.
  static bool AnglesPassConvexTest(const std::vector<double>& angles);
  // Sum of the fan triangles from the first vertex; the area only of a convex outline.
  static double FanArea(const std::vector<Vec2>& outline);

  // The vertices of this outline that `other` has too, in this outline's order.
  std::vector<Vec2> SharedVertices(const Polygon& other) const;
  // The outline joined with `other` along the side between the two `common` vertices,
  // in this outline's orientation; the empty polygon unless `common` holds two vertices.
  Polygon Merged(const Polygon& other, const std::vector<Vec2>& common) const;
  bool Merge(const Polygon& other);
  bool MergeIfConvex(const Polygon& other);

  // Boundary counts as inside; a non-convex outline contains nothing.
  bool Contains(double x, double y) const;
  bool Contains(const Vec2& p) const { return Contains(p.x, p.y); }
};

}  // namespace atlas
