// The decomposer against its oracle on the walls of the shared building maps: identical records.
//
// The oracle is quadratic and worse, so the suite runs it only on the maps where it finishes in
// a few seconds (kQuickMaps, about 11 s in all). ATLAS_ORACLE_ALL_MAPS=1 runs every map of the
// folder instead, an offline check of an hour and more; ATLAS_ORACLE_MAPS=a,b runs the maps
// named. Skipped when the maps are absent and under the sanitizers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/convex_decomposition.h"
#include "tests/oracle/decomposer_oracle.h"
#include "tests/oracle/decomposition_compare.h"
#include "vectorize/map_converter.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

// Metres per pixel of every shared map, from its README.
const std::map<std::string, double> kScales = {
    {"tum_kitchen", 0.05},   {"kitchen", 0.05},          {"bookstore", 0.05},        {"depot", 0.05},
    {"kth_corridor", 0.05},  {"willow_garage_2010", 0.1}, {"apartment", 0.05},       {"freiburg79", 0.05},
    {"g4s_office", 0.05},    {"willow_garage", 0.05},     {"warehouse", 0.03},       {"mit_basement", 0.0504},
    {"ucsd_atkinson_1f", 0.1}, {"production_plant", 0.05}, {"office_g", 0.05},
};

// Oracle under 5 s each on a 2026 desktop; about 11 s in all.
const std::vector<std::string> kQuickMaps = {"tum_kitchen", "kitchen",    "bookstore",        "apartment", "freiburg79",
                                             "kth_corridor", "depot",     "office_g",         "ucsd_atkinson_1f",
                                             "warehouse"};

// The walls in the y-up frame, as the pipeline hands them to the decomposition.
std::vector<WallSegment> MapWalls(const std::string& file, double scale) {
  MapConverter converter(16, 0.8, scale);
  std::vector<WallSegment> walls = converter.Convert(file);
  const double height = converter.freeSpace.rows * scale;
  for (WallSegment& wall : walls) {
    wall.start.y = height - wall.start.y;
    wall.direction.y *= -1.0;
  }
  return walls;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(SharedMapsOracle, DecompositionsMatchTheOracle) {
#ifdef ATLAS_SANITIZED
  GTEST_SKIP() << "the oracle is too slow under the sanitizers";
#endif
  const fs::path folder(ATLAS_SHARED_MAPS);
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no shared maps at " << folder;
  const char* all = std::getenv("ATLAS_ORACLE_ALL_MAPS");
  std::vector<std::string> names = kQuickMaps;
  if (all != nullptr && std::string(all) == "1") {
    names.clear();
    for (const auto& [name, scale] : kScales) names.push_back(name);
  }
  if (const char* chosen = std::getenv("ATLAS_ORACLE_MAPS")) {
    names.clear();
    std::istringstream list(chosen);
    for (std::string name; std::getline(list, name, ',');) {
      if (kScales.count(name) != 0) names.push_back(name);
    }
  }
  for (const std::string& name : names) {
    const fs::path file = folder / (name + ".png");
    if (!fs::exists(file)) continue;
    const std::vector<WallSegment> walls = MapWalls(file.string(), kScales.at(name));
    auto start = std::chrono::steady_clock::now();
    const ConvexDecomposition fast = DecomposeConvex(walls);
    const double fastSeconds = SecondsSince(start);
    start = std::chrono::steady_clock::now();
    const oracle::ScanningDecomposer slow(walls);
    const double oracleSeconds = SecondsSince(start);
    std::printf("%-20s walls %6zu points %6zu edges %7zu pieces %7zu  fast %8.3f s  oracle %8.1f s\n", name.c_str(),
                walls.size(), fast.points.size(), fast.edges.size(), fast.pieces.size(), fastSeconds, oracleSeconds);
    std::fflush(stdout);
    EXPECT_EQ(oracle::FirstDifference(fast, slow), "") << name;
  }
}

}  // namespace
}  // namespace atlas
