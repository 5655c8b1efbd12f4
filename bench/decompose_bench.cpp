// decompose_bench [LARGE [SIZE...]]: times the convex decomposition, stage by stage (graph,
// cuts, triangulation, collection, merging), and prints its counts
// (walls, points, edges, triangles, roots) for the default map data/atlas.png and for a
// generated building map of LARGE x LARGE pixels (2000 unless given).
//
// Before the large map the program runs a series of smaller generated maps (SIZE..., by default
// 300, 400, 550, 750 and 1000 pixels square; the series stops early once one run takes over a
// minute), fits per stage the exponent k of time ~ walls^k, and extrapolates each stage to the
// large map's wall count. When any stage would take longer than 10 minutes there, the large
// map is not decomposed and the extrapolation is printed instead.
//
// decompose_bench --maps FILE SCALE [FILE SCALE...]: the same figures for each map image FILE
// at SCALE metres per pixel (for the shared building maps, with the scales of their README).
//
// Walls come from MapConverter::Convert (turn window 16, corner cosine 0.8, 0.1 m per pixel
// unless given) and are flipped into the y-up frame as the component does; the converter's
// console lines are swallowed to keep the table readable. No observer is given, so no image is
// drawn. The generated maps are written to a temporary directory.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "bench/map_generator.h"
#include "geometry/map_frame.h"
#include "geometry/convex_decomposition.h"
#include "vectorize/map_converter.h"

namespace {

constexpr double kScale = 0.1;
constexpr double kStageLimitMs = 10.0 * 60.0 * 1000.0;
constexpr double kSeriesRunLimitMs = 60.0 * 1000.0;
constexpr unsigned kSeed = 1;

const char* const kStageNames[] = {"graph", "cuts", "triang", "collect", "merge"};
constexpr int kStages = 5;

struct Run {
  std::string label;
  size_t walls = 0, points = 0, edges = 0;
  int triangles = 0, roots = 0;
  double stages[kStages] = {};

  double Total() const {
    double sum = 0.0;
    for (double ms : stages) sum += ms;
    return sum;
  }
};

// The walls of a map image in the y-up frame, or nothing when the image cannot be read.
bool LoadWalls(const std::string& file, std::vector<atlas::WallSegment>& walls, double scale = kScale) {
  atlas::MapConverter converter(16, 0.8, scale);
  try {
    walls = converter.Convert(file);
  } catch (const std::exception& e) {
    std::cerr << "decompose_bench: " << file << ": " << e.what() << "\n";
    return false;
  }
  walls = atlas::MapFrame(converter.freeSpace.rows, scale).FromImage(std::move(walls));
  return true;
}

Run Decompose(const std::string& label, const std::vector<atlas::WallSegment>& walls) {
  atlas::DecompositionTimings t;
  Run run;
  run.label = label;
  {
    const atlas::ConvexDecomposition d = atlas::DecomposeConvex(walls, nullptr, &t);
    run.points = d.points.size();
    run.edges = d.edges.size();
    for (const atlas::ConvexPiece& piece : d.pieces) {
      if (piece.mergedInto == -1) ++run.roots;
    }
    // Every merge appends one piece and turns two roots into one: pieces = triangles + merges
    // and roots = triangles - merges.
    run.triangles = (static_cast<int>(d.pieces.size()) + run.roots) / 2;
  }
  run.walls = walls.size();
  const double stages[kStages] = {t.graph, t.cuts, t.triangulation, t.collection, t.merging};
  for (int i = 0; i < kStages; ++i) run.stages[i] = stages[i];
  return run;
}

void PrintHeader() {
  std::printf("%-24s %7s %7s %7s %9s %7s", "map", "walls", "points", "edges", "triangles", "roots");
  for (const char* name : kStageNames) std::printf(" %10s", name);
  std::printf(" %10s\n", "total ms");
}

void Print(const Run& r) {
  std::printf("%-24s %7zu %7zu %7zu %9d %7d", r.label.c_str(), r.walls, r.points, r.edges, r.triangles, r.roots);
  for (double ms : r.stages) std::printf(" %10.1f", ms);
  std::printf(" %10.1f\n", r.Total());
  std::fflush(stdout);
}

std::string GeneratedLabel(int size) { return "generated " + std::to_string(size) + "x" + std::to_string(size); }

bool WriteGeneratedMap(int size, std::string& file) {
  file = "generated_" + std::to_string(size) + ".png";
  if (cv::imwrite(file, atlas::GenerateBuildingMap(size, size, kSeed))) return true;
  std::cerr << "decompose_bench: cannot write " << file << "\n";
  return false;
}

// Least-squares slope of log(time) over log(walls): time grows as walls^slope. Runs where the
// stage took under a millisecond are too noisy to fit and are left out; with fewer than two
// runs left the slope is not a number and the extrapolation keeps the largest run's time.
double FittedExponent(const std::vector<Run>& series, int stage) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Run& r : series) {
    if (r.stages[stage] < 1.0 || r.walls < 2) continue;
    const double x = std::log(static_cast<double>(r.walls));
    const double y = std::log(r.stages[stage]);
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double spread = n * sxx - sx * sx;
  if (n < 2 || spread <= 0.0) return std::nan("");
  return (n * sxy - sx * sy) / spread;
}

// The stage's time at `walls`, from the largest run of the series and the fitted exponent.
double Extrapolated(const std::vector<Run>& series, int stage, double exponent, size_t walls) {
  const Run& last = series.back();
  if (std::isnan(exponent)) return last.stages[stage];
  return last.stages[stage] * std::pow(static_cast<double>(walls) / static_cast<double>(last.walls), exponent);
}

std::vector<Run> RunSeries(const std::vector<int>& sizes) {
  std::vector<Run> series;
  for (int size : sizes) {
    std::string file;
    std::vector<atlas::WallSegment> walls;
    if (!WriteGeneratedMap(size, file) || !LoadWalls(file, walls)) continue;
    series.push_back(Decompose(GeneratedLabel(size), walls));
    Print(series.back());
    if (series.back().Total() > kSeriesRunLimitMs) {
      std::printf("(series stopped: the last run took over %.0f s)\n", kSeriesRunLimitMs / 1000.0);
      break;
    }
  }
  return series;
}

// Prints the exponents and the large map's extrapolated stage times; true when every stage
// stays within the limit.
bool ReportGrowth(const std::vector<Run>& series, size_t largeWalls) {
  bool withinLimit = true;
  std::printf("\ngrowth over the series, time ~ walls^k, extrapolated to %zu walls:\n", largeWalls);
  std::printf("%-10s %8s %16s\n", "stage", "k", "extrapolated s");
  for (int stage = 0; stage < kStages; ++stage) {
    const double k = FittedExponent(series, stage);
    const double ms = Extrapolated(series, stage, k, largeWalls);
    std::printf("%-10s %8.2f %16.1f\n", kStageNames[stage], k, ms / 1000.0);
    withinLimit = withinLimit && ms <= kStageLimitMs;
  }
  return withinLimit;
}

bool ParseSizes(int argc, char** argv, int& large, std::vector<int>& series) {
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 1 || size > 100000) return false;
    if (i == 1) {
      large = static_cast<int>(size);
    } else {
      series.push_back(static_cast<int>(size));
    }
  }
  return true;
}

// The --maps form: each FILE SCALE pair, from the directory the program was started in.
int RunMaps(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::cerr << "usage: decompose_bench --maps FILE SCALE [FILE SCALE...]\n";
    return 2;
  }
  std::printf("DecomposeConvex, walls from MapConverter (16, 0.8, the given m per pixel); stages in ms\n");
  PrintHeader();
  bool ok = true;
  for (int i = 2; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const double scale = std::strtod(argv[i + 1], &end);
    std::vector<atlas::WallSegment> walls;
    if (*end != '\0' || !(scale > 0.0) || !LoadWalls(argv[i], walls, scale)) {
      ok = false;
      continue;
    }
    Print(Decompose(std::filesystem::path(argv[i]).stem().string(), walls));
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--maps") return RunMaps(argc, argv);
  int large = 2000;
  std::vector<int> sizes;
  if (!ParseSizes(argc, argv, large, sizes)) {
    std::cerr << "usage: decompose_bench [LARGE [SIZE...]]   (sizes in pixels, 1 to 100000)\n";
    return 2;
  }
  if (sizes.empty()) sizes = {300, 400, 550, 750, 1000};

  namespace fs = std::filesystem;
  const fs::path defaultMap = fs::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png";
  const fs::path work = fs::temp_directory_path() / ("decompose_bench_" + std::to_string(getpid()));
  const fs::path started = fs::current_path();
  fs::create_directories(work);
  fs::current_path(work);

  std::printf("DecomposeConvex, walls from MapConverter (16, 0.8, %.1f m per pixel); stages in ms\n", kScale);
  PrintHeader();
  bool ok = true;
  std::vector<atlas::WallSegment> walls;
  if (LoadWalls(defaultMap.string(), walls)) {
    Print(Decompose("data/atlas.png", walls));
  } else {
    ok = false;
  }

  std::vector<Run> series = RunSeries(sizes);
  std::string largeFile;
  std::vector<atlas::WallSegment> largeWalls;
  if (WriteGeneratedMap(large, largeFile) && LoadWalls(largeFile, largeWalls)) {
    const bool fits = series.empty() || ReportGrowth(series, largeWalls.size());
    if (fits) {
      if (!series.empty()) PrintHeader();
      Print(Decompose(GeneratedLabel(large), largeWalls));
    } else {
      std::printf("%s (%zu walls) not decomposed: a stage would take over %.0f minutes\n",
                  GeneratedLabel(large).c_str(), largeWalls.size(), kStageLimitMs / 60000.0);
    }
  } else {
    ok = false;
  }

  fs::current_path(started);
  fs::remove_all(work);
  return ok ? 0 : 1;
}
