// Shortest paths on the shared building maps: every vertex keeps the radius from every wall
// (checked against all walls, not through the index), the path runs from the start to the goal
// through the subareas it names, and it is never shorter than the straight line.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "paths/navigation_mesh.h"
#include "paths/navigation_queries.h"
#include "paths/shortest_path.h"
#include "tests/paths/shared_networks.h"

namespace atlas {
namespace {

constexpr double kRadius = 0.3;

double NearestWallByScan(const NavigationMesh& mesh, const Vec2& p) {
  double nearest = 1e300;
  for (const WallSegment& wall : mesh.Walls().Walls())
    nearest = std::min(nearest, (NearestPointOn(wall, p) - p).Length());
  return nearest;
}

TEST(ShortestPathSharedMaps, VerticesKeepTheRadiusFromEveryWall) {
  const std::filesystem::path folder = ATLAS_SHARED_MAPS;
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no shared maps at " << folder;
  std::mt19937 random(26);
  for (const shared_maps::SharedNetwork& map :
       shared_maps::SharedNetworks(folder, kRadius, {"tum_kitchen", "freiburg79", "g4s_office", "willow_garage"})) {
    const NavigationMesh mesh = NavigationMesh::Of(map.network, kRadius);
    PathSearch search(mesh);
    const SubareaSequence& subareas = map.network.Subareas();
    // The centres of subareas where the robot fits.
    std::vector<Vec2> ends;
    for (const Subarea& subarea : subareas)
      if (DistanceToWall(mesh, subarea.centre) >= kRadius) ends.push_back(subarea.centre);
    ASSERT_GT(ends.size(), 10U) << map.name;
    std::uniform_int_distribution<std::size_t> pick(0, ends.size() - 1);
    int found = 0;
    for (int k = 0; k < 60; ++k) {
      const Vec2 start = ends[pick(random)];
      const Vec2 goal = ends[pick(random)];
      const ShortestPath path = search.Find(start, goal);
      if (path.status != PathStatus::Found) continue;
      ++found;
      ASSERT_GE(path.points.size(), 2U) << map.name;
      EXPECT_EQ(path.points.front(), start) << map.name;
      EXPECT_EQ(path.points.back(), goal) << map.name;
      EXPECT_EQ(subareas[SubareaContaining(mesh, start)].Id(), path.subareas.front()) << map.name;
      EXPECT_GE(path.length, (goal - start).Length() - 1e-9) << map.name;
      EXPECT_GE(path.time, path.length / 1.356 - 1e-9) << map.name;
      for (const Vec2& p : path.points) EXPECT_GE(NearestWallByScan(mesh, p), kRadius - 1e-3) << map.name;
    }
    EXPECT_GT(found, 40) << map.name;
  }
}

}  // namespace
}  // namespace atlas
