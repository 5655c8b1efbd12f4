#include "geometry/triangulation.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_data_structure_2.h>
#include <CGAL/Triangulation_vertex_base_2.h>

namespace atlas {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_2<Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Exact predicates let constraints cross: the library then adds a vertex of its own.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;

}  // namespace

struct Triangulation::Library {
  Cdt cdt;
};

Triangulation::Triangulation() : library(std::make_unique<Library>()) {}

Triangulation::~Triangulation() = default;

void Triangulation::InsertConstraint(const Vec2& a, const Vec2& b) {
  library->cdt.insert_constraint(Cdt::Point(a.x, a.y), Cdt::Point(b.x, b.y));
}

std::vector<std::array<Vec2, 3>> Triangulation::FiniteFaces() const {
  std::vector<std::array<Vec2, 3>> faces;
  for (auto face = library->cdt.finite_faces_begin(); face != library->cdt.finite_faces_end(); ++face) {
    std::array<Vec2, 3> corners;
    for (int i = 0; i < 3; ++i) {
      const Cdt::Point& p = face->vertex(i)->point();
      corners[i] = Vec2(p.x(), p.y());
    }
    faces.push_back(corners);
  }
  return faces;
}

}  // namespace atlas
