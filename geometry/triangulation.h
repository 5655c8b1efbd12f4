// Triangulation: the constrained Delaunay triangulation of the decomposition's graph edges.
//
// A thin wrapper so that only triangulation.cpp compiles the triangulation library's headers.
// Insert every edge as a constraint, then walk the bounded triangles in the library's own
// (deterministic) order; each comes back as its three vertices, counterclockwise.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "geometry/vec2.h"

namespace atlas {

class Triangulation {
 public:
  Triangulation();
  ~Triangulation();
  Triangulation(const Triangulation&) = delete;
  Triangulation& operator=(const Triangulation&) = delete;

  // Inserts both points (equal points become one vertex) and, when they differ, the segment
  // between them as a chain of constrained sides; crossing constraints are accepted.
  void InsertConstraint(const Vec2& a, const Vec2& b);
  // The same as InsertConstraint(pa, pb), for graph points named by their index, each index
  // always with the same position: a point inserted before is not looked up again, and a new
  // one is looked up from the vertex inserted last.
  void InsertConstraintBetween(int a, const Vec2& pa, int b, const Vec2& pb);
  // The bounded triangles in the library's face order, vertices 0, 1, 2 of each face.
  std::vector<std::array<Vec2, 3>> FiniteFaces() const;

 private:
  struct Library;
  std::unique_ptr<Library> library;
};

}  // namespace atlas
