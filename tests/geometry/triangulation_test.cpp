/*
 * Checks the mesh that Triangulation::Mesh exports, on a square with a constrained diagonal and a
 * fifth point. One test holds it against FiniteFaces of the same triangulation and against the
 * graph ids put in. The other walks the sides of its faces and works out from the ids alone which
 * are constrained, then looks back from the neighbour across.
 */
#include "geometry/triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace atlas {
namespace {

// A square with one diagonal constrained and a point inside, graph points 0 to 4.
void BuildSquareWithDiagonal(Triangulation& t) {
  // Point 4 at (3, 1) lies below the diagonal, so it splits triangle 0-1-2 in three and leaves
  // 0-2-3 whole: four faces.
  const Vec2 p[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {3, 1}};
  for (int i = 0; i < 4; ++i) t.InsertConstraintBetween(i, p[i], (i + 1) % 4, p[(i + 1) % 4]);
  t.InsertConstraintBetween(0, p[0], 2, p[2]);
  // A constraint from a point to itself puts in the point alone and marks no side.
  t.InsertConstraintBetween(4, p[4], 4, p[4]);
}

TEST(TriangulationMesh, CornersFollowTheFacesAndNameTheirGraphPoints) {
  Triangulation t;
  BuildSquareWithDiagonal(t);
  const std::vector<std::array<Vec2, 3>> faces = t.FiniteFaces();
  const TriangleMesh mesh = t.Mesh();
  ASSERT_EQ(mesh.faces.size(), faces.size());
  for (size_t f = 0; f < faces.size(); ++f) {
    // Compared index by index: Mesh must keep both the face order and the corner order of
    // FiniteFaces.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mesh.positions[mesh.faces[f].corners[i]], faces[f][i]);
  }
  std::vector<int> ids = mesh.pointIds;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(TriangulationMesh, AcrossIsSymmetricAndConstraintsAreMarkedOnBothSides) {
  Triangulation t;
  BuildSquareWithDiagonal(t);
  const TriangleMesh mesh = t.Mesh();
  int constrainedSides = 0, hullSides = 0;
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    const TriangleMesh::Face& face = mesh.faces[f];
    for (int i = 0; i < 3; ++i) {
      const int a = face.corners[i], b = face.corners[(i + 1) % 3];
      const int ia = mesh.pointIds[a], ib = mesh.pointIds[b];
      // Walls join ids 1 or 3 apart (3-0 closes the square), diagonals ids 2 apart, so an odd
      // difference means a wall.
      const bool wall = std::abs(ia - ib) % 2 == 1;
      const bool diagonal = std::min(ia, ib) == 0 && std::max(ia, ib) == 2;
      const bool onConstraint = ia < 4 && ib < 4 && (wall || diagonal);
      EXPECT_EQ(face.constrained[i], onConstraint) << ia << "-" << ib;
      constrainedSides += face.constrained[i];
      if (face.across[i] < 0) {
        ++hullSides;
        continue;
      }
      const TriangleMesh::Face& other = mesh.faces[face.across[i]];
      int back = -1;
      for (int k = 0; k < 3; ++k) {
        // The neighbour runs through the shared side the other way, from b to a.
        if (other.corners[k] == b && other.corners[(k + 1) % 3] == a) back = k;
      }
      ASSERT_NE(back, -1);
      EXPECT_EQ(other.across[back], static_cast<int>(f));
    }
  }
  EXPECT_EQ(hullSides, 4);
  // The four walls once, the diagonal from both of its triangles.
  EXPECT_EQ(constrainedSides, 6);
}

}  // namespace
}  // namespace atlas
