// rooms_bench [--runs N] [--maps DIR]: what finding the rooms and doors adds to the activation
// pipeline, map by map.
//
// Maps: every map of DIR (../shared/maps unless given) in the order of its README's tables, each
// from its NAME.png at the README's scale; safety radius 0.3 m. Each map runs N times (5 unless
// given); every figure printed is its least over the runs, as the machine's wall times drift
// between runs by more than the figures differ. Per map it prints the pixels, the rooms and doors found, the whole pipeline's
// milliseconds, the clearance basins' (found on a thread of their own beside the decomposition),
// the rooms' step after the network (waiting for the basins, grouping the pieces, the outlines
// and the doors), and the ratio of that step to the pipeline without it; it ends with the
// largest ratio against the goal of 10 %.
//
// Runs in a temporary directory; the pipeline writes no file there and its console output is
// discarded.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "pipeline/pipeline_observer.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tests/vectorize/shared_maps.h"

namespace {

namespace fs = std::filesystem;

struct Figures {
  double totalMs = std::numeric_limits<double>::infinity();
  double basinsMs = std::numeric_limits<double>::infinity();
  double roomsMs = std::numeric_limits<double>::infinity();
  int pixels = 0;
  int rooms = 0;
  int doors = 0;
};

double TotalMs(const atlas::PipelineReport& r) {
  return r.convertMs + r.decomposeMs + r.makeSubareasMs + r.farthestFreePointMs + r.keepReachableMs + r.roomsMs;
}

Figures Measure(const fs::path& map, double scale, int runs) {
  Figures best;
  for (int run = 0; run < runs; ++run) {
    atlas::PipelineObserver silent;
    atlas::PipelineSettings settings;
    settings.mapFile = map.string();
    settings.scale = scale;
    settings.safetyRadius = 0.3;
    const atlas::PipelineResult result = atlas::BuildSpatialNetwork(settings, silent, atlas::StageFiles{});
    if (!result.network) {
      std::fprintf(stderr, "rooms_bench: %s: %s\n", map.c_str(), result.error->reason.c_str());
      std::exit(1);
    }
    const atlas::PipelineReport& r = result.report;
    best.totalMs = std::min(best.totalMs, TotalMs(r));
    best.basinsMs = std::min(best.basinsMs, r.basinsMs);
    best.roomsMs = std::min(best.roomsMs, r.roomsMs);
    best.pixels = r.mapColumns * r.mapRows;
    best.rooms = r.roomCount;
    best.doors = r.doorCount;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  fs::path folder = fs::path(ATLAS_SOURCE_DIR) / ".." / "shared" / "maps";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--maps") {
      folder = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: rooms_bench [--runs N] [--maps DIR]\n");
      return 2;
    }
  }
  const std::vector<std::pair<std::string, double>> maps = atlas::shared_maps::ReadmeScales(folder);
  if (maps.empty()) {
    std::fprintf(stderr, "rooms_bench: no maps in %s\n", folder.c_str());
    return 1;
  }
  std::printf("%-22s %10s %6s %6s %10s %10s %10s %8s\n", "map", "pixels", "rooms", "doors", "pipeline", "basins",
              "rooms", "ratio");
  double worst = 0.0;
  std::string worstMap;
  for (const auto& [name, scale] : maps) {
    const Figures f = Measure(folder / (name + ".png"), scale, runs);
    const double ratio = f.roomsMs / (f.totalMs - f.roomsMs);
    if (ratio > worst) {
      worst = ratio;
      worstMap = name;
    }
    std::printf("%-22s %10d %6d %6d %8.1fms %8.1fms %8.1fms %7.1f%%\n", name.c_str(), f.pixels, f.rooms, f.doors,
                f.totalMs, f.basinsMs, f.roomsMs, 100.0 * ratio);
  }
  std::printf("largest ratio: %.1f %% (%s); goal: at most 10 %%\n", 100.0 * worst, worstMap.c_str());
  return 0;
}
