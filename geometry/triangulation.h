// Triangulation: the constrained Delaunay triangulation of the decomposition's graph edges.
//
// A thin wrapper so that only triangulation.cpp compiles the triangulation library's headers.
// Insert every edge as a constraint, then read the bounded triangles in the library's own
// (deterministic) order, each counterclockwise: as their three corners (FiniteFaces), or as a
// mesh that also says which graph point each corner is and which triangle lies across each
// side (Mesh).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "geometry/vec2.h"

namespace atlas {

// The bounded triangles of a triangulation with their adjacency, as plain indices.
struct TriangleMesh {
  struct Face {
    // Indices into `positions`, counterclockwise.
    std::array<int, 3> corners;
    // The face across side i (from corner i to corner i + 1); -1 beyond the hull.
    std::array<int, 3> across;
    // Whether side i lies on an inserted constraint.
    std::array<bool, 3> constrained;
  };
  std::vector<Vec2> positions;
  // Per vertex: the graph point it was inserted for; -1 for a vertex the library made where
  // constraints cross, or one inserted without an index.
  std::vector<int> pointIds;
  // In the library's face order, that of FiniteFaces.
  std::vector<Face> faces;
};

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
  // The same triangles, corners in the same order, with their adjacency.
  TriangleMesh Mesh() const;

 private:
  struct Library;
  std::unique_ptr<Library> library;
};

}  // namespace atlas
