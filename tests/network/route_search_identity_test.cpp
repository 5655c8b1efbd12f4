// The indexed route search against the search as first written: the same subareas, the same
// cost to the last bit, on generated networks (duplicate ids, one-way links, several links to a
// neighbour, crowded and impassable subareas) and on the shared building maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "network/subarea_list.h"
#include "tests/network/network_fixtures.h"
#include "tests/network/route_search_reference.h"
#include "tests/paths/shared_networks.h"

namespace atlas {
namespace {

// A grid of unit cells, linked to their right and upper neighbours at random (some one way,
// some twice), with random populations and now and then an id used twice.
SubareaSequence RandomGridNetwork(std::mt19937& random, int side) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  SubareaSequence subareas;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int id =
          unit(random) < 0.05 && !subareas.empty() ? subareas[random() % subareas.size()].Id() : y * side + x;
      subareas.push_back(Rectangle(id, x, y, x + 1, y + 1));
      subareas.back().population = unit(random) < 0.1 ? static_cast<int>(random() % 6) : 0;
    }
  }
  const auto link = [&](int a, int b, const WallSegment& border) {
    const double r = unit(random);
    if (r < 0.15) return;
    subareas[a].AddLink(subareas[b].Id(), border);
    if (r > 0.2) subareas[b].AddLink(subareas[a].Id(), border);
    if (r > 0.9) subareas[a].AddLink(subareas[b].Id(), border.Reversed());
  };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int i = y * side + x;
      const double t = 0.2 + 0.6 * unit(random);
      if (x + 1 < side) link(i, i + 1, WallSegment(x + 1, y + t - 0.2, x + 1, y + t));
      if (y + 1 < side) link(i, i + side, WallSegment(x + t - 0.2, y + 1, x + t, y + 1));
    }
  }
  // The order of a list is not its geometry's: shuffled, so that ascending positions matter.
  std::shuffle(subareas.begin(), subareas.end(), random);
  return subareas;
}

void ExpectSameRoutes(const SubareaList& list, const std::vector<std::pair<Vec2, Vec2>>& pairs,
                      const std::string& what) {
  int found = 0;
  for (const auto& [start, goal] : pairs) {
    const Route route = list.FindRoute(start, goal);
    const reference::ReferenceRoute expected = reference::FindRoute(list.Subareas(), start, goal);
    ASSERT_EQ(route.subareas, expected.ids) << what;
    ASSERT_EQ(route.cost, expected.cost) << what;
    for (std::size_t k = 0; k < route.indexes.size(); ++k)
      ASSERT_EQ(list.Subareas()[route.indexes[k]].Id(), route.subareas[k]) << what;
    found += route.subareas.empty() ? 0 : 1;
  }
  EXPECT_GT(found, 0) << what << ": no pair had a route, so nothing was compared";
}

TEST(RouteSearchIdentity, GeneratedNetworksGiveTheFirstWrittenSearchsRoutes) {
  std::mt19937 random(26);
  std::uniform_real_distribution<double> coordinate(-0.5, 12.5);
  for (int network = 0; network < 40; ++network) {
    const SubareaList list(RandomGridNetwork(random, 12));
    std::vector<std::pair<Vec2, Vec2>> pairs;
    for (int k = 0; k < 50; ++k)
      pairs.emplace_back(Vec2(coordinate(random), coordinate(random)), Vec2(coordinate(random), coordinate(random)));
    // Points on shared borders and corners, which two or four subareas contain.
    pairs.emplace_back(Vec2(3, 4.5), Vec2(9, 9));
    pairs.emplace_back(Vec2(5, 5), Vec2(1.5, 11));
    ExpectSameRoutes(list, pairs, "generated network " + std::to_string(network));
  }
}

TEST(RouteSearchIdentity, SharedMapsGiveTheFirstWrittenSearchsRoutes) {
  const std::filesystem::path folder = ATLAS_SHARED_MAPS;
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no shared maps at " << folder;
  std::mt19937 random(2026);
  for (const shared_maps::SharedNetwork& map :
       shared_maps::SharedNetworks(folder, 0.3, {"tum_kitchen", "kth_corridor", "g4s_office", "willow_garage"})) {
    const SubareaSequence& subareas = map.network.Subareas();
    ASSERT_FALSE(subareas.empty()) << map.name;
    // Start and goal at the centres of random subareas and at random points of the map's box.
    std::uniform_int_distribution<std::size_t> pick(0, subareas.size() - 1);
    std::vector<std::pair<Vec2, Vec2>> pairs;
    for (int k = 0; k < 30; ++k) pairs.emplace_back(subareas[pick(random)].centre, subareas[pick(random)].centre);
    pairs.emplace_back(subareas.front().vertices.front(), subareas.back().vertices.back());
    ExpectSameRoutes(map.network, pairs, map.name);
  }
}

}  // namespace
}  // namespace atlas
