// paths_bench [--maps DIR] [--pairs N] [--repeats N] [NAME...]: routes, shortest paths and
// navigation queries on the shared building maps, against an independent grid shortest path
// and against Recast/Detour.
//
// Every map of DIR (../shared/maps unless given; only the NAMEs given, when any) is built into
// its network as `atlas network` builds it, with a safety radius of 0.3 m, and gets N (200)
// start/goal pairs from one seeded stream: points of the network at least 0.35 m from its
// walls and on clear cells of the reference grid. Every method answers the same pairs. Per map
// it prints:
// - the route search as first written (every look-up a scan) and as it is now, per query
//   (median), and whether every result was identical;
// - the shortest-path search with its path per query (median and 95th percentile), and Detour's
//   findNearestPoly twice, findPath and findStraightPath per query (median);
// - the navigation queries per query (mean over the pairs' points, nearest point on points up to
//   2 m off the network, raycasts 50 m in seeded directions);
// - path length over the reference's (median / 95th percentile): the shortest path here, the
//   polyline through the route's border midpoints, Detour's straight path;
// - pairs with a path on one side and none on the other, and the smallest clearance any path
//   vertex keeps from the walls (against all walls, less the radius), and any point of the
//   stretches between them (every 2 cm).
// Each query is timed alone, its least over the repeats (3 unless given).
//
// The reference: the network's cells on a grid of 0.0125 m (coarser on maps too large for 8
// million cells: a coarse grid loses the small obstacles of laser-built maps and cuts through
// them), the cells whose centre keeps 0.3 m from every cell off the network, Lazy Theta*
// between them. Detour's mesh is built by Recast from the network's cells on a grid of 0.05 m,
// the maps' own pixel size, with an agent radius of 0.3 m.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/detour_baseline.h"
#include "bench/grid_reference.h"
#include "paths/navigation_mesh.h"
#include "paths/navigation_queries.h"
#include "paths/shortest_path.h"
#include "tests/network/route_search_reference.h"
#include "tests/paths/shared_networks.h"

namespace atlas {
namespace {

constexpr double kRadius = 0.3;
constexpr double kEndClearance = 0.35;
constexpr double kFinestCell = 0.0125;
constexpr double kMostCells = 8.0e6;
// Detour's cells: the maps' own pixel size, at which Recast is usually run.
constexpr double kDetourCell = 0.05;

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())));
  return values[at];
}

template <typename Query>
std::vector<double> TimeEach(int count, int repeats, Query query) {
  std::vector<double> best(count, 1e300);
  for (int r = 0; r < repeats; ++r) {
    for (int k = 0; k < count; ++k) {
      const auto begin = Clock::now();
      query(k);
      best[k] = std::min(best[k], Micros(Clock::now() - begin));
    }
  }
  return best;
}

// Mean microseconds per call of `query` over `count` calls, the least of `repeats` rounds.
template <typename Query>
double TimeMean(int count, int repeats, Query query) {
  double best = 1e300;
  for (int r = 0; r < repeats * 20; ++r) {
    const auto begin = Clock::now();
    for (int k = 0; k < count; ++k) query(k);
    best = std::min(best, Micros(Clock::now() - begin) / count);
  }
  return best;
}

double MidpointLength(const SubareaList& network, const Route& route, const Vec2& start, const Vec2& goal) {
  Vec2 at = start;
  double length = 0.0;
  for (std::size_t k = 0; k + 1 < route.indexes.size(); ++k) {
    const IndexedLink* link = network.LinksByPosition().OutLink(route.indexes[k], route.indexes[k + 1]);
    if (link == nullptr) return NAN;
    length += (link->midpoint - at).Length();
    at = link->midpoint;
  }
  return length + (goal - at).Length();
}

double ClearanceByScan(const NavigationMesh& mesh, const Vec2& p) {
  double nearest = 1e300;
  for (const WallSegment& wall : mesh.Walls().Walls())
    nearest = std::min(nearest, (NearestPointOn(wall, p) - p).Length());
  return nearest;
}

struct Ratios {
  std::vector<double> values;
  void Add(double length, double reference) {
    if (length >= 0.0 && reference > 1e-9 && std::isfinite(length)) values.push_back(length / reference);
  }
  std::string Text() const {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f / %.3f", Quantile(values, 0.5), Quantile(values, 0.95));
    return text;
  }
};

void RunMap(const shared_maps::SharedNetwork& map, int pairCount, int repeats) {
  const SubareaList& network = map.network;
  const SubareaSequence& subareas = network.Subareas();
  if (subareas.empty()) {
    std::printf("%s: empty network\n", map.name.c_str());
    return;
  }
  auto begin = Clock::now();
  const NavigationMesh mesh = NavigationMesh::Of(network, kRadius);
  const double meshMs = Micros(Clock::now() - begin) / 1000.0;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Subarea& s : subareas)
    for (const Vec2& v : s.vertices) {
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
    }
  const double cell = std::max(kFinestCell, std::sqrt((x1 - x0) * (y1 - y0) / kMostCells));
  begin = Clock::now();
  bench::GridReference grid(network, cell, kRadius, true);
  bench::GridReference freeGrid(network, cell, kRadius, false);
  const double gridMs = Micros(Clock::now() - begin) / 1000.0;
  begin = Clock::now();
  const double detourCell = std::max(kDetourCell, cell);
  const bench::GridReference detourGrid(network, detourCell, kRadius, false);
  const bench::DetourBaseline detour(detourGrid.Network().ptr<unsigned char>(), detourGrid.Columns(), detourGrid.Rows(),
                                     detourCell, detourGrid.Origin(), kRadius);
  const double detourMs = Micros(Clock::now() - begin) / 1000.0;

  std::mt19937 random(26);
  std::uniform_real_distribution<double> ux(x0, x1);
  std::uniform_real_distribution<double> uy(y0, y1);
  const auto endPoint = [&] {
    for (int tries = 0; tries < 1000000; ++tries) {
      const Vec2 p(ux(random), uy(random));
      if (SubareaContaining(mesh, p) >= 0 && DistanceToWall(mesh, p) >= kEndClearance && grid.Clear(p)) return p;
    }
    return Vec2(NAN, NAN);
  };
  std::vector<Vec2> starts, goals;
  for (int k = 0; k < pairCount; ++k) {
    starts.push_back(endPoint());
    goals.push_back(endPoint());
  }
  const int n = pairCount;

  std::vector<Route> routes(n);
  std::vector<reference::ReferenceRoute> before(n);
  const std::vector<double> beforeUs =
      TimeEach(n, 1, [&](int k) { before[k] = reference::FindRoute(subareas, starts[k], goals[k]); });
  const std::vector<double> afterUs =
      TimeEach(n, repeats, [&](int k) { routes[k] = network.FindRoute(starts[k], goals[k]); });
  int identical = 0;
  for (int k = 0; k < n; ++k) identical += routes[k].subareas == before[k].ids && routes[k].cost == before[k].cost;

  PathSearch search(mesh);
  std::vector<ShortestPath> paths(n);
  const std::vector<double> pathUs = TimeEach(n, repeats, [&](int k) { paths[k] = search.Find(starts[k], goals[k]); });
  std::vector<double> detourLengths(n, -1.0);
  const std::vector<double> detourUs =
      TimeEach(n, repeats, [&](int k) { detourLengths[k] = detour.PathLength(starts[k], goals[k]); });
  std::vector<double> gridLengths(n);
  std::vector<double> freeLengths(n);
  begin = Clock::now();
  for (int k = 0; k < n; ++k) gridLengths[k] = grid.ShortestLength(starts[k], goals[k]);
  const double gridQueryMs = Micros(Clock::now() - begin) / 1000.0 / n;
  for (int k = 0; k < n; ++k) freeLengths[k] = freeGrid.ShortestLength(starts[k], goals[k]);

  // Navigation queries.
  std::vector<Vec2> offPoints, directions;
  std::normal_distribution<double> off(0.0, 1.0);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
  for (int k = 0; k < n; ++k) {
    offPoints.push_back(starts[k] + Vec2(off(random), off(random)));
    const double a = angle(random);
    directions.emplace_back(std::cos(a), std::sin(a));
  }
  volatile double sink = 0.0;
  const double locateUs = TimeMean(n, repeats, [&](int k) { sink = sink + SubareaContaining(mesh, starts[k]); });
  const double nearestUs =
      TimeMean(n, repeats, [&](int k) { sink = sink + NearestNetworkPoint(mesh, offPoints[k]).distance; });
  const double wallUs = TimeMean(n, repeats, [&](int k) { sink = sink + DistanceToWall(mesh, starts[k]); });
  const double rayUs =
      TimeMean(n, repeats, [&](int k) { sink = sink + Raycast(mesh, starts[k], directions[k], 50.0).distance; });

  Ratios ours, midpoints, detourRatio, oursFree, detourFree;
  int oursOnly = 0, gridOnly = 0, detourMissing = 0, found = 0;
  double leastClearance = 1e300;
  double leastStretch = 1e300;
  std::vector<std::string> unmatched;
  for (int k = 0; k < n; ++k) {
    const bool here = paths[k].status == PathStatus::Found;
    const bool onGrid = gridLengths[k] >= 0.0;
    found += here;
    if (here && !onGrid) ++oursOnly;
    if (!here && onGrid) {
      ++gridOnly;
      unmatched.push_back(PathStatusText(paths[k].status));
    }
    if (here && freeLengths[k] >= 0.0) oursFree.Add(paths[k].length, freeLengths[k]);
    if (detourLengths[k] >= 0.0 && freeLengths[k] >= 0.0) detourFree.Add(detourLengths[k], freeLengths[k]);
    if (here && onGrid) {
      ours.Add(paths[k].length, gridLengths[k]);
      if (!routes[k].indexes.empty())
        midpoints.Add(MidpointLength(network, routes[k], starts[k], goals[k]), gridLengths[k]);
      if (detourLengths[k] >= 0.0) {
        detourRatio.Add(detourLengths[k], gridLengths[k]);
      } else {
        ++detourMissing;
      }
    }
    if (!here) continue;
    for (const Vec2& p : paths[k].points) leastClearance = std::min(leastClearance, ClearanceByScan(mesh, p) - kRadius);
    // Along the stretches, every 2 cm.
    for (std::size_t m = 1; m < paths[k].points.size(); ++m) {
      const Vec2 a = paths[k].points[m - 1];
      const Vec2 b = paths[k].points[m];
      const int steps = std::max(1, static_cast<int>((b - a).Length() / 0.02));
      for (int t = 1; t < steps; ++t)
        leastStretch =
            std::min(leastStretch, DistanceToWall(mesh, a + (b - a) * (static_cast<double>(t) / steps)) - kRadius);
    }
  }
  std::printf(
      "\n%s: %zu subareas, %zu portals, %zu walls; mesh %.1f ms; grid %d x %d of %.3f m (%.0f ms), "
      "Detour %s%d polygons (%.0f ms)\n",
      map.name.c_str(), subareas.size(), mesh.Portals().size(), mesh.Walls().Walls().size(), meshMs, grid.Columns(),
      grid.Rows(), cell, gridMs, detour.Ready() ? "" : (detour.Problem() + ", ").c_str(), detour.PolygonCount(),
      detourMs);
  std::printf("  route search, per query: before %.1f us, after %.2f us (median), %.0fx; identical %d of %d\n",
              Quantile(beforeUs, 0.5), Quantile(afterUs, 0.5), Quantile(beforeUs, 0.5) / Quantile(afterUs, 0.5),
              identical, n);
  std::printf(
      "  shortest path with its path: %.2f us median, %.2f us p95; Detour %.2f us median; grid reference %.1f ms\n",
      Quantile(pathUs, 0.5), Quantile(pathUs, 0.95), Quantile(detourUs, 0.5), gridQueryMs);
  std::printf(
      "  queries, per query: subarea at a point %.3f us, nearest network point %.3f us, distance to wall %.3f us, "
      "raycast 50 m %.3f us\n",
      locateUs, nearestUs, wallUs, rayUs);
  std::printf("  length / reference (median / p95): shortest %s, border midpoints %s, Detour %s\n", ours.Text().c_str(),
              midpoints.Text().c_str(), detourRatio.Text().c_str());
  std::printf("  length / free-space grid (median / p95): shortest %s, Detour %s\n", oursFree.Text().c_str(),
              detourFree.Text().c_str());
  std::printf("  found %d of %d; here only %d, reference only %d", found, n, oursOnly, gridOnly);
  for (const std::string& why : unmatched) std::printf(" [%s]", why.c_str());
  std::printf("; Detour without a path %d; least clearance over the radius: vertices %.4f m, stretches %.4f m\n",
              detourMissing, leastClearance, leastStretch);
  std::fflush(stdout);
}

}  // namespace
}  // namespace atlas

int main(int argc, char** argv) {
  std::filesystem::path folder = std::filesystem::path(ATLAS_SOURCE_DIR) / ".." / "shared" / "maps";
  int pairs = 200;
  int repeats = 3;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--maps" && i + 1 < argc) {
      folder = argv[++i];
    } else if (arg == "--pairs" && i + 1 < argc) {
      pairs = std::atoi(argv[++i]);
    } else if (arg == "--repeats" && i + 1 < argc) {
      repeats = std::atoi(argv[++i]);
    } else {
      names.push_back(arg);
    }
  }
  if (pairs < 1 || repeats < 1) {
    std::fprintf(stderr, "paths_bench: --pairs and --repeats take a count of 1 or more\n");
    return 2;
  }
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "paths_bench: no shared maps at %s\n", folder.string().c_str());
    return 2;
  }
  std::printf("paths_bench: %d pairs per map, radius %.2f m\n", pairs, atlas::kRadius);
  for (const atlas::shared_maps::SharedNetwork& map : atlas::shared_maps::SharedNetworks(folder, atlas::kRadius, names))
    atlas::RunMap(map, pairs, repeats);
  return 0;
}
