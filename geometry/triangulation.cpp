#include "geometry/triangulation.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_data_structure_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>

namespace atlas {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
// The graph point a vertex was inserted for, and its place in a mesh being read out.
struct VertexTag {
  int pointId = -1;
  int index = -1;
};
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexTag, Kernel>;
// A face's place in a mesh being read out.
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, CGAL::Triangulation_face_base_with_info_2<int, Kernel>>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Exact predicates let constraints cross: the library then adds a vertex of its own.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;

}  // namespace

struct Triangulation::Library {
  Cdt cdt;
  // By graph point index; null until the point is inserted. Vertices are never removed.
  std::vector<Cdt::Vertex_handle> vertices;
  Cdt::Vertex_handle last;

  Cdt::Vertex_handle VertexOf(int id, const Vec2& p);
  Cdt::Vertex_handle InsertNear(const Cdt::Point& p);
};

Cdt::Vertex_handle Triangulation::Library::VertexOf(int id, const Vec2& p) {
  if (id < 0) return cdt.insert(Cdt::Point(p.x, p.y));
  if (id >= static_cast<int>(vertices.size())) vertices.resize(id + 1);
  // Inserting a point again finds its vertex and changes nothing, since the triangulation is
  // already Delaunay around it.
  if (vertices[id] == Cdt::Vertex_handle()) {
    vertices[id] = InsertNear(Cdt::Point(p.x, p.y));
    vertices[id]->info().pointId = id;
  }
  return last = vertices[id];
}

// A walk from any face ends in the one face that holds a point inside it, so there the walk can
// start near the last vertex. On an edge or outside the hull the face found depends on the walk,
// and so does the triangulation's face order: those points take the library's own walk.
Cdt::Vertex_handle Triangulation::Library::InsertNear(const Cdt::Point& p) {
  if (cdt.dimension() == 2 && last != Cdt::Vertex_handle() && std::isfinite(p.x()) && std::isfinite(p.y())) {
    Cdt::Locate_type type;
    int index = 0;
    const Cdt::Face_handle face = cdt.locate(p, type, index, last->face());
    if (type == Cdt::FACE) return cdt.insert(p, type, face, index);
  }
  return cdt.insert(p);
}

Triangulation::Triangulation() : library(std::make_unique<Library>()) {}

Triangulation::~Triangulation() = default;

void Triangulation::InsertConstraint(const Vec2& a, const Vec2& b) {
  library->cdt.insert_constraint(Cdt::Point(a.x, a.y), Cdt::Point(b.x, b.y));
}

void Triangulation::InsertConstraintBetween(int a, const Vec2& pa, int b, const Vec2& pb) {
  const Cdt::Vertex_handle va = library->VertexOf(a, pa);
  const Cdt::Vertex_handle vb = library->VertexOf(b, pb);
  if (va != vb) library->cdt.insert_constraint(va, vb);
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

TriangleMesh Triangulation::Mesh() const {
  Cdt& cdt = library->cdt;
  TriangleMesh mesh;
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
    v->info().index = static_cast<int>(mesh.positions.size());
    mesh.positions.emplace_back(v->point().x(), v->point().y());
    mesh.pointIds.push_back(v->info().pointId);
  }
  int count = 0;
  for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) face->info() = count++;
  mesh.faces.reserve(count);
  for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) {
    TriangleMesh::Face f;
    for (int i = 0; i < 3; ++i) {
      f.corners[i] = face->vertex(i)->info().index;
      // Side i runs from corner i to corner i + 1, opposite corner i + 2.
      const int opposite = (i + 2) % 3;
      const Cdt::Face_handle across = face->neighbor(opposite);
      f.across[i] = cdt.is_infinite(across) ? -1 : across->info();
      f.constrained[i] = face->is_constrained(opposite);
    }
    mesh.faces.push_back(f);
  }
  return mesh;
}

}  // namespace atlas
