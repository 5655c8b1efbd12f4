// pipeline_bench [--limit SECONDS] [--runs N] [--maps DIR] [--no-shared] [SIZE...]: the whole
// activation pipeline, map by map, against its floor.
//
// Maps: data/atlas.png (0.1 m per pixel), every map of DIR (../shared/maps unless given) in the
// order of the table in DIR/README.md, generated building maps of SIZE x SIZE pixels at 0.1 m per
// pixel (1000, 1500, 2000, 3000, 4500 and 6000 unless given), the same with salt noise at 500 to 2000
// pixels, and one generated map of 1000 pixels at 0.05, at 1e-5 m per pixel and at the smallest
// accepted scale (the scale probe); safety radius 0.3 m, scaled with the map in the probe. A map with a source map YAML (NAME.orig.yaml) is read from it, at
// its resolution: the YAML and its image are linked into the temporary folder under the name its
// `image:` field gives, since DIR may be read-only. A map without one runs from its NAME.png at
// the README's scale.
//
// Each map runs in a child process of its own, so that its peak memory is its own, and is
// stopped after SECONDS (120 unless given) and reported as over the limit. It runs N times (5
// unless given), each time in a fresh child: the machine's wall times drift between runs by far
// more than a change of a few percent, so every time printed is its least over the runs, floor
// and pipeline alike, and every memory figure its largest. Per map it prints
// the counts (pixels, walls, graph points, graph edges, triangles, generated and kept
// subareas), the milliseconds of every stage, the total, the floor and the ratio total/floor,
// the peak resident memory, the part of it above what the process held right before the map
// (libraries and the leftovers of a warm-up run on a tiny map) and that part per map pixel, for the whole pipeline and
// for the converter alone, and per wall for the whole pipeline. It ends with the goals: time over the shared maps,
// memory per pixel on the largest and per wall on the one of most walls, whose peak it then measures again (N runs)
// with the allocator's own threshold for large blocks, as the programs run. The floor is what no pipeline can avoid:
// loading the map image (LoadMap) plus the constrained triangulation of the same walls (the converter's walls in list
// order, in the map frame, inserted one constraint at a time as the pipeline inserts its edges). Over the generated
// maps it fits time ~ pixels^k by least squares and prints the exact tests per triangle of the collection; over the
// noise maps it fits walls ~ pixels^k and time ~ walls^k; for the scale probe it prints the decomposition's time at
// each scale and the total time and memory against the usual scale's, with the goals.
//
// Runs in a temporary directory, so "atlas.txt" and the generated images do not stay behind;
// the pipeline's console output is discarded to keep the table readable.
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/map_generator.h"
#include "geometry/map_frame.h"
#include "geometry/stage_clock.h"
#include "geometry/triangulation.h"
#include "mapio/map_scale_range.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tests/vectorize/shared_maps.h"
#include "vectorize/map_converter.h"
#include "mapio/map_loader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using atlas::MillisecondsSince;

constexpr double kRadius = 0.3;
// The pipeline should take at most this many times its floor.
constexpr double kGoalRatio = 3.0;
// Peak memory of the pipeline per map pixel on the largest map, at most.
constexpr double kGoalBytesPerPixel = 4.0;
// Peak memory of the pipeline per wall on the map of most walls, at most.
constexpr double kGoalBytesPerWall = 2500.0;
// The salt noise of the noise series: a speck per this many pixels squared.
constexpr int kNoiseSpacing = 40;
// The scale probe: one generated map at a usual scale and at a tiny one, whose walls are the
// same up to scaling.
constexpr int kProbeSize = 1000;
constexpr double kUsualScale = 0.05;
constexpr double kTinyScales[] = {1e-5, atlas::kSmallestMapScale};
// At any accepted scale below the usual one, at most these times the usual time and memory.
constexpr double kGoalScaleTimeRatio = 3.0;
constexpr double kGoalScaleMemoryRatio = 2.0;
// The probe at the tiny scale is stopped after this many seconds at most.
constexpr double kProbeLimitSeconds = 30.0;

// The child's last argument when it keeps the allocator's own threshold.
constexpr const char* kOwnThreshold = "own-threshold";

struct MapJob {
  std::string label;
  std::string file;
  double scale = 0.1;
  double radius = kRadius;
  bool generated = false;
  bool shared = false;        // one of the shared building maps
  bool noisy = false;         // a generated map with salt noise
  bool probe = false;         // the scale probe's map
  bool tinyScale = false;     // the probe at one of kTinyScales
  bool ownThreshold = false;  // with the allocator's own threshold for large blocks, as the programs run
};

// What a child sends back; plain numbers only, so it crosses the pipe as bytes.
struct Result {
  bool finished = false;
  double pixels = 0.0;
  int walls = 0;
  int points = 0;
  int edges = 0;
  int constraints = 0;
  int triangles = 0;
  int generated = 0;
  int kept = 0;
  double loadMs = 0.0, regionMs = 0.0, outlineMs = 0.0, traceMs = 0.0, wallFileMs = 0.0;
  double convertMs = 0.0, decomposeMs = 0.0, graphMs = 0.0, cutsMs = 0.0, cdtMs = 0.0, collectMs = 0.0, mergeMs = 0.0,
         imagesMs = 0.0, networkMs = 0.0;
  double subareasMs = 0.0, seedMs = 0.0, reachableMs = 0.0;
  double totalMs = 0.0;
  double decodeMs = 0.0;
  double floorCdtMs = 0.0;
  long collectionTests = 0;
  double peakKiB = 0.0;
  double baselineKiB = 0.0;     // resident right before the map, after the warm-up
  double convertPeakKiB = 0.0;  // after the map's conversion alone, before the pipeline
};

// Resident memory now, from /proc/self/statm (pages resident, the second figure).
double ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  double sizePages = 0.0;
  double residentPages = 0.0;
  statm >> sizePages >> residentPages;
  return residentPages * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

double PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);  // kilobytes on Linux
}

// The converter's walls in the map frame, as the pipeline hands them to the decomposition.
std::vector<atlas::WallSegment> MapFrameWalls(const std::string& file, double scale) {
  atlas::MapConverter converter(atlas::kDefaultTurnWindow, atlas::kDefaultCornerCosine, scale);
  const std::vector<atlas::WallSegment> walls = converter.Convert(file);
  return atlas::MapFrame(converter.freeSpace.rows, scale).FromImage(walls);
}

// Decoding the image and triangulating its walls: the part of the work that is not ours.
void MeasureFloor(const MapJob& job, Result& r) {
  Clock::time_point begin = Clock::now();
  {
    const cv::Mat image = atlas::LoadMap(job.file).grey;
    r.decodeMs = MillisecondsSince(begin);
    r.pixels = static_cast<double>(image.cols) * image.rows;
  }
  const std::vector<atlas::WallSegment> walls = MapFrameWalls(job.file, job.scale);
  r.convertPeakKiB = PeakKiB();
  atlas::Triangulation triangulation;
  begin = Clock::now();
  for (const atlas::WallSegment& wall : walls) triangulation.InsertConstraint(wall.start, wall.End());
  r.floorCdtMs = MillisecondsSince(begin);
}

void CopyReport(const atlas::PipelineReport& report, Result& r) {
  r.walls = report.wallCount;
  r.points = report.pointCount;
  r.edges = report.edgeCount;
  r.constraints = report.constraintCount;
  r.triangles = report.triangleCount;
  r.generated = report.generatedCount;
  r.kept = report.keptCount;
  r.loadMs = report.conversion.loadMs;
  r.regionMs = report.conversion.regionMs;
  r.outlineMs = report.conversion.outlineMs;
  r.traceMs = report.conversion.traceMs;
  r.wallFileMs = report.wallFileMs;
  r.convertMs = report.convertMs;
  r.decomposeMs = report.decomposeMs;
  r.graphMs = report.decomposition.graph;
  r.cutsMs = report.decomposition.cuts;
  r.cdtMs = report.decomposition.triangulation;
  r.collectMs = report.decomposition.collection;
  r.mergeMs = report.decomposition.merging;
  r.collectionTests = report.decomposition.collectionTests;
  r.imagesMs = report.decomposition.images;
  r.subareasMs = report.makeSubareasMs;
  r.seedMs = report.farthestFreePointMs;
  r.reachableMs = report.keepReachableMs;
  r.networkMs = r.subareasMs + r.seedMs + r.reachableMs;
  r.totalMs = r.convertMs + r.decomposeMs + r.networkMs;
}

// In the child: a warm-up on a tiny map, so that the libraries' own memory is in the
// baseline, then the floor (with a conversion of the map alone, whose peak is the
// converter's), then the pipeline; the figures go up the pipe.
[[noreturn]] void RunChild(const MapJob& job, const std::string& warmUpFile, int resultPipe) {
  const int devNull = ::open("/dev/null", O_WRONLY);
  ::dup2(devNull, STDOUT_FILENO);
  ::dup2(devNull, STDERR_FILENO);
  // A fixed threshold keeps every large buffer in memory of its own, handed back when freed, so
  // that the peak is that of the buffers alive together and not of the allocator's reuse.
  if (!job.ownThreshold) mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  Result r;
  atlas::PipelineObserver quiet;
  atlas::BuildSpatialNetwork({warmUpFile, 0.1, kRadius}, quiet, atlas::WorkingDirectoryFiles());
  r.baselineKiB = ResidentKiB();
  try {
    MeasureFloor(job, r);
  } catch (const std::exception&) {
    r.convertPeakKiB = PeakKiB();
  }
  atlas::PipelineReport report;
  {
    atlas::PipelineResult result =
        atlas::BuildSpatialNetwork({job.file, job.scale, job.radius}, quiet, atlas::WorkingDirectoryFiles());
    r.finished = result.network.has_value();
    report = std::move(result.report);
  }
  r.peakKiB = PeakKiB();
  CopyReport(report, r);
  const ssize_t written = ::write(resultPipe, &r, sizeof r);
  ::_exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
}

// Runs one map in a fresh process of this program (so that nothing of this one, such as the
// generated images, is in its memory), stopping it after `limitSeconds`; false when it did
// not finish.
bool RunMap(const std::string& program, const MapJob& job, const std::string& warmUpFile, double limitSeconds,
            Result& r) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(fds[0]);
    char scale[32];
    char radius[32];
    std::snprintf(scale, sizeof scale, "%.17g", job.scale);  // reads back to the same scale
    std::snprintf(radius, sizeof radius, "%.17g", job.radius);
    const std::string pipe = std::to_string(fds[1]);
    ::execl(program.c_str(), program.c_str(), "--child", job.file.c_str(), scale, radius, warmUpFile.c_str(),
            pipe.c_str(),
            job.ownThreshold ? kOwnThreshold : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ::close(fds[0]);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool read = ::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
  ::close(fds[0]);
  return read && r.finished;
}

// The job of one shared map: its source map YAML, staged under `work`, at its resolution.
MapJob YamlJob(const atlas::shared_maps::SharedMapYaml& map, const fs::path& work) {
  const fs::path yaml = atlas::shared_maps::StageMapYaml(map, work / "maps" / map.name);
  return {map.name, yaml.string(), atlas::LoadMap(yaml.string()).metadata.resolution, false, true};
}

// The shared maps of `folder`: those with a source map YAML from it, the others from NAME.png at
// the README's scale; in the README's order (by pixel count), YAMLs it does not list last.
std::vector<MapJob> SharedMapJobs(const fs::path& folder, const fs::path& work) {
  std::vector<MapJob> jobs;
  if (!fs::is_directory(folder)) {
    std::printf("no shared maps: %s is not a directory\n", folder.c_str());
    return jobs;
  }
  std::vector<atlas::shared_maps::SharedMapYaml> yamls;
  for (const auto& map : atlas::shared_maps::SharedMapYamls(folder)) {
    if (!map.image.empty()) yamls.push_back(map);
  }
  const auto yamlOf = [&yamls](const std::string& name) {
    return std::find_if(yamls.begin(), yamls.end(), [&name](const auto& map) { return map.name == name; });
  };
  int fromYaml = 0;
  for (const auto& [name, scale] : atlas::shared_maps::ReadmeScales(folder)) {
    const fs::path image = folder / (name + ".png");
    const auto yaml = yamlOf(name);
    if (yaml != yamls.end()) {
      jobs.push_back(YamlJob(*yaml, work));
      yamls.erase(yaml);
      ++fromYaml;
    } else if (fs::is_regular_file(image)) {
      jobs.push_back({name, image.string(), scale, false, true});
    }
  }
  for (const auto& map : yamls) {
    jobs.push_back(YamlJob(map, work));
    ++fromYaml;
  }
  if (jobs.empty()) {
    std::printf("no maps in %s with a map YAML or a scale in its README\n", folder.c_str());
  } else {
    std::printf("shared maps: %d from their map YAMLs at their resolution, %d from NAME.png at the README's scale\n",
                fromYaml, static_cast<int>(jobs.size()) - fromYaml);
  }
  return jobs;
}

void PrintHeader() {
  std::printf("%-20s %9s %6s %6s %6s %6s %5s %5s | %8s %8s %8s %8s | %8s %8s %6s | %7s %7s %5s %6s %6s\n", "map",
              "pixels", "walls", "points", "edges", "triang", "gener", "kept", "convert", "decomp", "network", "total",
              "decode", "cdt", "ratio", "peakMiB", "ownMiB", "B/px", "B/wall", "convB");
}

// What no pipeline can avoid, and how many times that the pipeline took.
double FloorMs(const Result& r) { return r.decodeMs + r.floorCdtMs; }
double FloorRatio(const Result& r) { return r.totalMs / FloorMs(r); }

// Whether the map meets the time goal, and when not, where the time over the floor goes: the
// two largest stages of the pipeline's own work, and what the triangulation of the graph costs
// beside the floor's triangulation of the bare walls.
void PrintVerdict(const Result& r) {
  const double floorMs = FloorMs(r);
  const double ratio = FloorRatio(r);
  if (ratio <= kGoalRatio) {
    std::printf("%-20s   goal: met, %.2f <= %.0f x floor\n", "", ratio, kGoalRatio);
    return;
  }
  std::vector<std::pair<double, const char*>> stages = {{r.convertMs - r.loadMs, "conversion after decoding"},
                                                        {r.graphMs, "graph"},
                                                        {r.cutsMs, "cuts"},
                                                        {r.cdtMs, "triangulation"},
                                                        {r.collectMs, "collection"},
                                                        {r.mergeMs, "merging"},
                                                        {r.networkMs, "network"}};
  std::sort(stages.begin(), stages.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf(
      "%-20s   goal: missed, %.2f > %.0f x floor (%.1f ms); largest: %s %.1f ms, %s %.1f ms; the triangulation "
      "of %d graph edges takes %.1f x the floor's of %d walls\n",
      "", ratio, kGoalRatio, floorMs, stages[0].second, stages[0].first, stages[1].second, stages[1].first,
      r.constraints, r.cdtMs / r.floorCdtMs, r.walls);
}

double TestsPerTriangle(const Result& r) {
  return r.triangles > 0 ? static_cast<double>(r.collectionTests) / r.triangles : 0.0;
}

// Folds another run of the same map into `best`: the least of every time, the memory of the
// highest peak.
void KeepFastest(Result& best, const Result& run) {
  for (double Result::*time :
       {&Result::loadMs,    &Result::regionMs,    &Result::outlineMs, &Result::traceMs,   &Result::wallFileMs,
        &Result::convertMs, &Result::decomposeMs, &Result::graphMs,   &Result::cutsMs,    &Result::cdtMs,
        &Result::collectMs, &Result::mergeMs,     &Result::imagesMs,  &Result::networkMs, &Result::subareasMs,
        &Result::seedMs,    &Result::reachableMs, &Result::totalMs,   &Result::decodeMs,  &Result::floorCdtMs}) {
    best.*time = std::min(best.*time, run.*time);
  }
  // The memory figures of one run, that of the highest peak above its own baseline.
  if (run.peakKiB - run.baselineKiB > best.peakKiB - best.baselineKiB) {
    best.peakKiB = run.peakKiB;
    best.baselineKiB = run.baselineKiB;
    best.convertPeakKiB = run.convertPeakKiB;
  }
}

// Runs the map `runs` times, each in a fresh child, into `best` (see KeepFastest); false as soon
// as one run does not finish.
bool RunMapFastest(const std::string& program, const MapJob& job, const std::string& warmUpFile, double limitSeconds,
                   int runs, Result& best) {
  if (!RunMap(program, job, warmUpFile, limitSeconds, best)) return false;
  for (int run = 1; run < runs; ++run) {
    Result next;
    if (!RunMap(program, job, warmUpFile, limitSeconds, next)) return false;
    KeepFastest(best, next);
  }
  return true;
}

// The peak above the process before the map, per wall.
double BytesPerWall(const Result& r) {
  return r.walls > 0 ? std::max(0.0, r.peakKiB - r.baselineKiB) * 1024.0 / r.walls : 0.0;
}

void PrintRow(const MapJob& job, const Result& r) {
  const double ownKiB = std::max(0.0, r.peakKiB - r.baselineKiB);
  const double convertKiB = std::max(0.0, r.convertPeakKiB - r.baselineKiB);
  std::printf(
      "%-20s %9.0f %6d %6d %6d %6d %5d %5d | %8.1f %8.1f %8.1f %8.1f | %8.1f %8.1f %6.2f | %7.1f %7.1f %5.2f %6.0f "
      "%6.2f\n",
      job.label.c_str(), r.pixels, r.walls, r.points, r.edges, r.triangles, r.generated, r.kept, r.convertMs,
      r.decomposeMs, r.networkMs, r.totalMs, r.decodeMs, r.floorCdtMs, FloorRatio(r), r.peakKiB / 1024.0,
      ownKiB / 1024.0, ownKiB * 1024.0 / r.pixels, BytesPerWall(r), convertKiB * 1024.0 / r.pixels);
  std::printf(
      "%-20s   convert: load %.1f region %.1f outline %.1f trace %.1f file %.1f;"
      " decompose: graph %.1f cuts %.1f cdt %.1f collect %.1f (%.1f exact tests per triangle) merge %.1f"
      " images %.1f; network: subareas %.1f seed %.1f reachable %.1f\n",
      "", r.loadMs, r.regionMs, r.outlineMs, r.traceMs, r.wallFileMs, r.graphMs, r.cutsMs, r.cdtMs, r.collectMs,
      TestsPerTriangle(r), r.mergeMs, r.imagesMs, r.subareasMs, r.seedMs, r.reachableMs);
  PrintVerdict(r);
  std::fflush(stdout);
}

// The shared map of most walls, or null when there are none.
const std::pair<MapJob, Result>* MostWalls(const std::vector<std::pair<MapJob, Result>>& real) {
  const std::pair<MapJob, Result>* mostWalls = nullptr;
  for (const auto& entry : real) {
    if (mostWalls == nullptr || entry.second.walls > mostWalls->second.walls) mostWalls = &entry;
  }
  return mostWalls;
}

// The time goal over the shared maps, and the memory goal on the largest of them.
void PrintSummary(const std::vector<std::pair<MapJob, Result>>& real) {
  if (real.empty()) return;
  std::string missed;
  size_t missedCount = 0;
  const std::pair<MapJob, Result>* largest = &real.front();
  const std::pair<MapJob, Result>* mostWalls = MostWalls(real);
  const std::pair<MapJob, Result>* slowest = &real.front();
  for (const auto& entry : real) {
    if (FloorRatio(entry.second) > FloorRatio(slowest->second)) slowest = &entry;
    if (FloorRatio(entry.second) > kGoalRatio) {
      missed += " " + entry.first.label;
      ++missedCount;
    }
    if (entry.second.pixels > largest->second.pixels) largest = &entry;
  }
  std::printf("time goal (total <= %.0f x floor): met on %zu of %zu maps%s%s\n", kGoalRatio, real.size() - missedCount,
              real.size(), missed.empty() ? "" : "; missed on", missed.c_str());
  const Result& r = largest->second;
  const double ownBytes = std::max(0.0, r.peakKiB - r.baselineKiB) * 1024.0;
  std::printf("memory goal (peak <= %.0f B/px on the largest map, %s): %.2f B/px, %s\n", kGoalBytesPerPixel,
              largest->first.label.c_str(), ownBytes / r.pixels,
              ownBytes / r.pixels <= kGoalBytesPerPixel ? "met" : "missed");
  const double perWall = BytesPerWall(mostWalls->second);
  std::printf("memory goal (peak <= %.0f B/wall on the map of most walls, %s): %.0f B/wall, %s\n", kGoalBytesPerWall,
              mostWalls->first.label.c_str(), perWall, perWall <= kGoalBytesPerWall ? "met" : "missed");
  std::printf("largest ratio to the floor: %.2f on %s\n", FloorRatio(slowest->second), slowest->first.label.c_str());
}

// The slope of log y over log x by least squares.
double FitExponent(const std::vector<std::pair<double, double>>& points) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double n = static_cast<double>(points.size());
  for (const auto& [px, py] : points) {
    const double x = std::log(px);
    const double y = std::log(std::max(py, 0.01));
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Over the noise maps: how walls grow with pixels, and time with walls.
void PrintNoise(const std::vector<Result>& series) {
  if (series.size() < 2) {
    std::printf("noise: fewer than two noise maps finished, no exponent\n");
    return;
  }
  std::vector<std::pair<double, double>> walls, total, decompose;
  for (const Result& r : series) {
    walls.emplace_back(r.pixels, r.walls);
    total.emplace_back(r.walls, r.totalMs);
    decompose.emplace_back(r.walls, r.decomposeMs);
  }
  std::printf(
      "noise over %zu maps (a speck per %d x %d px): walls ~ pixels^%.2f; time ~ walls^k: total k = %.2f, "
      "decompose k = %.2f\n",
      series.size(), kNoiseSpacing, kNoiseSpacing, FitExponent(walls), FitExponent(total), FitExponent(decompose));
}

// The probe's map at every scale: the decomposition works in a frame of usual lengths, so that
// neither its time nor its memory should care.
void PrintScaleProbe(const std::vector<Result>& probes, const std::vector<bool>& finished) {
  if (probes.empty() || !finished[0]) {
    std::printf("scale: generated %d at %g m/px did not finish\n", kProbeSize, kUsualScale);
    return;
  }
  const Result& usual = probes[0];
  const double usualOwn = usual.peakKiB - usual.baselineKiB;
  std::printf("scale: generated %d at %g m/px: decompose %.1f ms (%d points), total %.1f ms, own %.1f MiB\n", kProbeSize,
              kUsualScale, usual.decomposeMs, usual.points, usual.totalMs, usualOwn / 1024.0);
  for (size_t i = 1; i < probes.size(); ++i) {
    const double scale = kTinyScales[i - 1];
    if (!finished[i]) {
      std::printf("scale: at %g m/px it did not finish within %.0f s\n", scale, kProbeLimitSeconds);
      continue;
    }
    const Result& tiny = probes[i];
    const double timeRatio = tiny.totalMs / usual.totalMs;
    const double memoryRatio = (tiny.peakKiB - tiny.baselineKiB) / usualOwn;
    std::printf(
        "scale: at %g m/px: decompose %.1f ms (%d points), total %.1f ms, own %.1f MiB; time x%.2f (goal <= %.0f), "
        "memory x%.2f (goal <= %.0f)\n",
        scale, tiny.decomposeMs, tiny.points, tiny.totalMs, (tiny.peakKiB - tiny.baselineKiB) / 1024.0, timeRatio,
        kGoalScaleTimeRatio, memoryRatio, kGoalScaleMemoryRatio);
  }
}

// The exponent k of time ~ pixels^k fitted by least squares to the finished generated maps.
void PrintGrowth(const std::vector<Result>& series) {
  if (series.size() < 2) {
    std::printf("growth: fewer than two generated maps finished, no exponent\n");
    return;
  }
  const auto fit = [&](double Result::*field) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(series.size());
    for (const Result& r : series) {
      const double x = std::log(r.pixels);
      const double y = std::log(std::max(r.*field, 0.01));
      sx += x;
      sy += y;
      sxx += x * x;
      sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
  };
  std::printf(
      "growth over %zu generated maps, time ~ pixels^k: total k = %.2f (convert %.2f, decompose %.2f, "
      "network %.2f; floor cdt %.2f)\n",
      series.size(), fit(&Result::totalMs), fit(&Result::convertMs), fit(&Result::decomposeMs), fit(&Result::networkMs),
      fit(&Result::floorCdtMs));
  double least = INFINITY, most = 0.0;
  std::printf("exact tests per collected triangle:");
  for (const Result& r : series) {
    std::printf(" %.0f px %.1f;", std::sqrt(r.pixels), TestsPerTriangle(r));
    least = std::min(least, TestsPerTriangle(r));
    most = std::max(most, TestsPerTriangle(r));
  }
  std::printf(" most / least %.2f\n", least > 0.0 ? most / least : 0.0);
}

// The peak of the map of most walls again, with the allocator's own threshold for large blocks:
// what the programs hold, where freed blocks stay in the heap for reuse.
void PrintOwnThresholdPeak(const std::string& program, const std::pair<MapJob, Result>* mostWalls,
                           const std::string& warmUpFile, double limitSeconds, int runs) {
  if (mostWalls == nullptr) return;
  MapJob job = mostWalls->first;
  job.ownThreshold = true;
  Result r;
  if (!RunMapFastest(program, job, warmUpFile, limitSeconds, runs, r)) {
    std::printf("peak with the allocator's own threshold, %s: over limit or failed\n", job.label.c_str());
    return;
  }
  std::printf("peak with the allocator's own threshold, as the programs run, %s: %.0f B/wall (total %.1f ms)\n",
              job.label.c_str(), BytesPerWall(r), r.totalMs);
}

int Usage() {
  std::fprintf(stderr, "usage: pipeline_bench [--limit SECONDS] [--runs N] [--maps DIR] [--no-shared] [SIZE...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The child's side: pipeline_bench --child FILE SCALE RADIUS WARM_UP_FILE RESULT_FD [own-threshold].
  if ((argc == 7 || (argc == 8 && std::string(argv[7]) == kOwnThreshold)) && std::string(argv[1]) == "--child") {
    MapJob job{argv[2], argv[2], std::atof(argv[3])};
    job.radius = std::atof(argv[4]);
    job.ownThreshold = argc == 8;
    RunChild(job, argv[5], std::atoi(argv[6]));
  }
  double limitSeconds = 120.0;
  int runs = 5;
  fs::path sharedMaps = fs::path(ATLAS_SOURCE_DIR) / ".." / "shared" / "maps";
  bool withShared = true;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--limit" && i + 1 < argc) {
      limitSeconds = std::atof(argv[++i]);
      if (!(limitSeconds > 0.0)) return Usage();
    } else if (argument == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
      if (runs < 1 || runs > 100) return Usage();
    } else if (argument == "--maps" && i + 1 < argc) {
      sharedMaps = argv[++i];
    } else if (argument == "--no-shared") {
      withShared = false;
    } else {
      const int size = std::atoi(argv[i]);
      if (size < 100) return Usage();
      sizes.push_back(size);
    }
  }
  if (sizes.empty()) sizes = {1000, 1500, 2000, 3000, 4500, 6000};
  const std::vector<int> noiseSizes = {500, 1000, 1500, 2000};
  sharedMaps = fs::absolute(sharedMaps).lexically_normal();

  const std::string program = fs::canonical("/proc/self/exe").string();
  const fs::path work = fs::temp_directory_path() / ("pipeline_bench_" + std::to_string(::getpid()));
  const fs::path started = fs::current_path();
  fs::create_directories(work);
  fs::current_path(work);

  std::vector<MapJob> jobs = {{"data/atlas.png", (fs::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png").string(), 0.1}};
  if (withShared) {
    try {
      const std::vector<MapJob> shared = SharedMapJobs(sharedMaps, work);
      jobs.insert(jobs.end(), shared.begin(), shared.end());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pipeline_bench: shared maps: %s\n", e.what());
      fs::current_path(started);
      fs::remove_all(work);
      return 1;
    }
  }
  const std::string warmUp = (work / "warm_up.png").string();
  bool ok = cv::imwrite(warmUp, atlas::GenerateBuildingMap(120, 120, 1));
  for (int size : sizes) {
    const std::string file = (work / ("generated_" + std::to_string(size) + ".png")).string();
    if (!cv::imwrite(file, atlas::GenerateBuildingMap(size, size, 1))) {
      std::fprintf(stderr, "pipeline_bench: cannot write %s\n", file.c_str());
      ok = false;
      continue;
    }
    jobs.push_back({"generated " + std::to_string(size), file, 0.1, true});
  }
  for (int size : noiseSizes) {
    const std::string file = (work / ("noisy_" + std::to_string(size) + ".png")).string();
    if (!cv::imwrite(file, atlas::GenerateNoisyBuildingMap(size, size, 1, kNoiseSpacing))) {
      std::fprintf(stderr, "pipeline_bench: cannot write %s\n", file.c_str());
      ok = false;
      continue;
    }
    MapJob job{"noisy " + std::to_string(size), file, 0.1};
    job.noisy = true;
    jobs.push_back(job);
  }
  {
    const std::string file = (work / "scale_probe.png").string();
    if (cv::imwrite(file, atlas::GenerateBuildingMap(kProbeSize, kProbeSize, 1))) {
      std::vector<double> scales = {kUsualScale};
      scales.insert(scales.end(), std::begin(kTinyScales), std::end(kTinyScales));
      for (const double scale : scales) {
        char label[32];
        std::snprintf(label, sizeof label, "probe at %g", scale);
        MapJob job{label, file, scale};
        job.radius = kRadius * scale / kUsualScale;
        job.probe = true;
        job.tinyScale = scale != kUsualScale;
        jobs.push_back(job);
      }
    } else {
      std::fprintf(stderr, "pipeline_bench: cannot write %s\n", file.c_str());
      ok = false;
    }
  }

  std::printf(
      "activation pipeline, safety radius %.1f m, each map in its own process, limit %.0f s; times in ms, the "
      "least of %d runs\n",
      kRadius, limitSeconds, runs);
  std::printf(
      "floor = decode + cdt (the walls inserted one at a time); ratio = total / floor; ownMiB = peak above "
      "the process before the map; B/px, B/wall = ownMiB per map pixel, per wall; convB = the same for the converter "
      "alone\n");
  PrintHeader();
  std::vector<Result> series, noisy;
  std::vector<std::pair<MapJob, Result>> shared;
  std::vector<Result> probes;
  std::vector<bool> probeFinished;
  for (const MapJob& job : jobs) {
    Result r;
    const double limit = job.tinyScale ? std::min(limitSeconds, kProbeLimitSeconds) : limitSeconds;
    const bool finished = RunMapFastest(program, job, warmUp, limit, runs, r);
    if (job.probe) {
      probes.push_back(r);
      probeFinished.push_back(finished);
    }
    if (!finished) {
      std::printf("%-20s over limit (%.0f s) or failed\n", job.label.c_str(), limit);
      std::fflush(stdout);
      continue;
    }
    PrintRow(job, r);
    if (job.generated) series.push_back(r);
    if (job.noisy) noisy.push_back(r);
    if (job.shared) shared.emplace_back(job, r);
  }
  PrintSummary(shared);
  PrintOwnThresholdPeak(program, MostWalls(shared), warmUp, limitSeconds, runs);
  PrintGrowth(series);
  PrintNoise(noisy);
  PrintScaleProbe(probes, probeFinished);

  fs::current_path(started);
  fs::remove_all(work);
  return ok ? 0 : 1;
}
