// The fast network steps against the straightforward ones on random records: MakeSubareas on
// random decomposition records and on real decompositions of random rooms, KeepReachable on
// random linked lists (also with repeated and missing ids), FarthestFreePoint on random images.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "network/make_subareas.h"
#include "network/subarea_list.h"
#include "tests/oracle/network_oracle.h"
#include "tests/oracle/random_maps.h"
#include "vectorize/farthest_free_point.h"

namespace atlas {
namespace {

#ifdef ATLAS_FEW_CASES
constexpr unsigned kCases = 300;
#else
constexpr unsigned kCases = 3000;
#endif

int Draw(std::mt19937& rng, int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
}

// Everything a subarea carries that the network reports: id, outline and links in order.
std::string Describe(const SubareaSequence& subareas) {
  std::ostringstream text;
  text.precision(17);
  for (const Subarea& s : subareas) {
    text << s.Id() << " [";
    for (const Vec2& v : s.Vertices()) text << v.x << ' ' << v.y << ' ';
    text << "] {";
    for (const SubareaLink& link : s.Links()) {
      text << link.id << ": " << link.border.start.x << ' ' << link.border.start.y << ' ' << link.border.direction.x
           << ' ' << link.border.direction.y << "; ";
    }
    text << "} " << s.population << "\n";
  }
  return text.str();
}

// Records as a decomposition leaves them: triangles, then merged pieces, each merge pointing to a
// later piece, and edges of every kind with sides that may be missing.
ConvexDecomposition RandomRecords(std::mt19937& rng) {
  ConvexDecomposition d;
  const int pointCount = Draw(rng, 2, 12);
  for (int i = 0; i < pointCount; ++i) d.points.push_back({Vec2(Draw(rng, 0, 8) * 0.25, Draw(rng, 0, 8) * 0.25), 0});
  const int pieceCount = Draw(rng, 0, 30);
  for (int i = 0; i < pieceCount; ++i) {
    const double x = i * 3.0;
    d.pieces.emplace_back(std::vector<Vec2>{{x, 0}, {x + 1, 0}, {x, 1}});
  }
  for (int i = 0; i + 1 < pieceCount; ++i) {
    if (Draw(rng, 0, 2) == 0) d.pieces[i].mergedInto = Draw(rng, i + 1, pieceCount - 1);
  }
  const int edgeCount = pieceCount == 0 ? 0 : Draw(rng, 0, 60);
  for (int k = 0; k < edgeCount; ++k) {
    GraphEdge e;
    e.kind = Draw(rng, 0, 2);
    e.first = Draw(rng, 0, pointCount - 1);
    e.second = Draw(rng, 0, pointCount - 1);
    e.sideA = Draw(rng, 0, 5) == 0 ? -1 : Draw(rng, 0, pieceCount - 1);
    e.sideB = Draw(rng, 0, 5) == 0 ? -1 : Draw(rng, 0, pieceCount - 1);
    d.edges.push_back(e);
  }
  return d;
}

// A room of random width and height with up to two pillars, as walls.
std::vector<WallSegment> RandomRoom(std::mt19937& rng) {
  std::vector<WallSegment> walls;
  const double w = Draw(rng, 2, 12);
  const double h = Draw(rng, 2, 12);
  walls.emplace_back(0, 0, w, 0);
  walls.emplace_back(w, 0, w, h);
  walls.emplace_back(w, h, 0, h);
  walls.emplace_back(0, h, 0, 0);
  const int pillars = Draw(rng, 0, 2);
  for (int i = 0; i < pillars; ++i) {
    const double x = Draw(rng, 1, static_cast<int>(w) - 1) - 0.5;
    const double y = Draw(rng, 1, static_cast<int>(h) - 1) - 0.5;
    walls.emplace_back(x, y, x + 0.5, y);
    walls.emplace_back(x + 0.5, y, x + 0.5, y + 0.5);
    walls.emplace_back(x + 0.5, y + 0.5, x, y + 0.5);
    walls.emplace_back(x, y + 0.5, x, y);
  }
  return walls;
}

TEST(NetworkProperty, MakeSubareasAgreesOnRandomRecords) {
  const double diameters[] = {-1.0, 0.0, 0.5, 1.0, 1.5};
  std::size_t links = 0;
  for (unsigned seed = 1; seed <= kCases; ++seed) {
    std::mt19937 rng(seed);
    const ConvexDecomposition d = RandomRecords(rng);
    const double diameter = diameters[seed % 5];
    const SubareaSequence subareas = MakeSubareas(d, diameter);
    ASSERT_EQ(Describe(subareas), Describe(oracle::MakeSubareas(d, diameter))) << "seed " << seed;
    for (const Subarea& s : subareas) links += s.links.size();
  }
  EXPECT_GT(links, kCases) << "the random records should carry links";
}

TEST(NetworkProperty, MakeSubareasAgreesOnDecomposedRooms) {
  for (unsigned seed = 1; seed <= kCases / 60; ++seed) {
    std::mt19937 rng(seed);
    const ConvexDecomposition d = DecomposeConvex(RandomRoom(rng));
    for (double diameter : {0.0, 0.6}) {
      ASSERT_EQ(Describe(MakeSubareas(d, diameter)), Describe(oracle::MakeSubareas(d, diameter))) << "seed " << seed;
    }
  }
}

// Unit squares in a row with random directed links, some to ids that are missing or repeated.
SubareaSequence RandomLinkedList(std::mt19937& rng) {
  SubareaSequence subareas;
  const int count = Draw(rng, 0, 25);
  for (int i = 0; i < count; ++i) {
    const int id = Draw(rng, 0, 3) == 0 ? Draw(rng, 0, 40) : 100 + i;
    subareas.emplace_back(id, std::vector<Vec2>{{1.0 * i, 0}, {i + 1.0, 0}, {i + 1.0, 1}, {1.0 * i, 1}});
  }
  for (Subarea& s : subareas) {
    const int links = Draw(rng, 0, 3);
    for (int k = 0; k < links; ++k) {
      const int target = Draw(rng, 0, 5) == 0 ? Draw(rng, 0, 40) : 100 + Draw(rng, 0, count);
      s.AddLink(target, WallSegment(k, 0, k, 1));
    }
  }
  return subareas;
}

TEST(NetworkProperty, KeepReachableAgreesOnRandomLinkedLists) {
  std::size_t kept = 0;
  for (unsigned seed = 1; seed <= kCases; ++seed) {
    std::mt19937 rng(seed);
    SubareaSequence expectedList = RandomLinkedList(rng);
    SubareaList list(expectedList);
    // On an outline, in no subarea, or inside one.
    const Vec2 seeds[] = {{Draw(rng, -2, 27) * 1.0, 0.5}, {Draw(rng, -2, 27) + 0.5, 0.5}};
    for (const Vec2& point : seeds) {
      const SubareaSequence expected = oracle::KeepReachable(expectedList, point);
      const SubareaSequence actual = list.KeepReachable(point);
      ASSERT_EQ(Describe(actual), Describe(expected)) << "seed " << seed;
      ASSERT_EQ(Describe(list.Subareas()), Describe(expectedList)) << "seed " << seed;
      kept += actual.size();
    }
  }
  EXPECT_GT(kept, kCases) << "the random lists should keep more than the seed's subarea now and then";
}

TEST(NetworkProperty, FarthestFreePointAgreesWithBothWavefronts) {
  for (unsigned seed = 1; seed <= kCases; ++seed) {
    const cv::Mat map = oracle::RandomMap(seed, 45);
    cv::Mat freeSpace;
    cv::compare(map, 20, freeSpace, cv::CMP_GT);
    const Vec2 expected = oracle::FarthestFreePoint(freeSpace, 0.05);
    ASSERT_EQ(FarthestFreePoint(freeSpace, 0.05), expected) << "seed " << seed;
    if (seed % 10 == 0) {
      ASSERT_EQ(oracle::PassByPassWavefront(freeSpace, 0.05), expected) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace atlas
