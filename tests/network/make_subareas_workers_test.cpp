// MakeSubareas on several threads against one: a decomposition of several blocks of subareas
// and of edges, so that both the outline copies and the border search are shared out.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/convex_decomposition.h"
#include "network/make_subareas.h"

namespace atlas {
namespace {

// A grid of rooms of 1 m, each side with a door in its middle; the outer sides are closed.
std::vector<WallSegment> RoomsWithDoors(int rooms) {
  std::vector<WallSegment> walls;
  for (int line = 0; line <= rooms; ++line) {
    const bool outer = line == 0 || line == rooms;
    for (int cell = 0; cell < rooms; ++cell) {
      const double a = cell, b = cell + 1.0, y = line;
      if (outer) {
        walls.emplace_back(a, y, b, y);
        walls.emplace_back(y, a, y, b);
      } else {
        walls.emplace_back(a, y, a + 0.35, y);
        walls.emplace_back(a + 0.65, y, b, y);
        walls.emplace_back(y, a, y, a + 0.35);
        walls.emplace_back(y, a + 0.65, y, b);
      }
    }
  }
  return walls;
}

void ExpectSame(const SubareaSequence& one, const SubareaSequence& many) {
  ASSERT_EQ(one.size(), many.size());
  for (size_t i = 0; i < one.size(); ++i) {
    const Subarea& a = one[i];
    const Subarea& b = many[i];
    ASSERT_EQ(a.Id(), b.Id());
    ASSERT_EQ(a.Vertices().size(), b.Vertices().size());
    for (size_t k = 0; k < a.Vertices().size(); ++k) ASSERT_EQ(a.Vertices()[k], b.Vertices()[k]);
    EXPECT_EQ(a.IsConvex(), b.IsConvex());
    EXPECT_EQ(a.Area(), b.Area());
    EXPECT_EQ(a.centre, b.centre);
    ASSERT_EQ(a.Links().size(), b.Links().size()) << "subarea " << a.Id();
    for (size_t k = 0; k < a.Links().size(); ++k) {
      EXPECT_EQ(a.Links()[k].id, b.Links()[k].id);
      EXPECT_EQ(a.Links()[k].border, b.Links()[k].border);
    }
  }
}

TEST(MakeSubareasWorkers, SeveralThreadsGiveWhatOneGives) {
  const ConvexDecomposition decomposition = DecomposeConvex(RoomsWithDoors(40));
  const SubareaSequence one = MakeSubareas(decomposition, 0.2, 1);
  // More than one block of each pass to share out (blocks of 1,024).
  ASSERT_GT(one.size(), 1024u);
  ASSERT_GT(decomposition.edges.size(), 4096u);
  for (int workers : {0, 2, 3, 8}) {
    SCOPED_TRACE(workers);
    ExpectSame(one, MakeSubareas(decomposition, 0.2, workers));
  }
}

}  // namespace
}  // namespace atlas
