// pipeline_bench [--limit SECONDS] [SIZE...]: times the whole activation pipeline by stage on the
// default map and on generated building maps of SIZE x SIZE pixels (500, 1000, 2000 and 4000
// unless given), at 0.1 m per pixel and a safety radius of 0.5 m.
//
// Each map runs in a child process of its own, so that its peak memory (getrusage of that
// child) is its own, and so that a run over the time limit (600 s unless given) can be stopped:
// it is then reported as stopped, and the growth columns of the smaller maps before it show
// how each stage's time grows (the exponent k of time ~ pixels^k between consecutive sizes).
//
// Runs in a temporary directory, so "atlas.txt" and the generated images do not stay behind;
// the pipeline's console output is discarded to keep the table readable.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <thread>
#include <vector>

#include "bench/map_generator.h"
#include "component/network_pipeline.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStages = 5;
const char* const kStageNames[kStages] = {"convert", "decompose", "subareas", "farthest", "reachable"};

struct Result {
  bool finished = false;
  double pixels = 0.0;
  double stageMs[kStages] = {};
  int walls = 0;
  int generated = 0;
  int kept = 0;
  double peakMiB = 0.0;
};

// In the child: the pipeline with its console silenced; the figures go up the pipe.
[[noreturn]] void RunChild(const std::string& file, int resultPipe) {
  const int devNull = ::open("/dev/null", O_WRONLY);
  ::dup2(devNull, STDOUT_FILENO);
  ::dup2(devNull, STDERR_FILENO);
  std::unique_ptr<atlas::SubareaList> network;
  std::mutex networkLock;
  atlas::PipelineReport report;
  const bool built = atlas::BuildSpatialNetwork({file, 0.1, 0.5}, network, networkLock, &report);
  Result r;
  r.finished = built;
  const cv::Mat image = cv::imread(file, cv::IMREAD_GRAYSCALE);
  r.pixels = static_cast<double>(image.cols) * image.rows;
  const double ms[kStages] = {report.convertMs, report.decomposeMs, report.makeSubareasMs, report.farthestFreePointMs,
                              report.keepReachableMs};
  std::memcpy(r.stageMs, ms, sizeof ms);
  r.walls = report.wallCount;
  r.generated = report.generatedCount;
  r.kept = report.keptCount;
  const ssize_t written = ::write(resultPipe, &r, sizeof r);
  ::_exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
}

// Runs one map in a child, stopping it after `limitSeconds`.
Result RunMap(const std::string& file, double limitSeconds) {
  int fds[2];
  Result r;
  if (::pipe(fds) != 0) return r;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    RunChild(file, fds[1]);
  }
  ::close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      ::close(fds[0]);
      r.peakMiB = usage.ru_maxrss / 1024.0;
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (::read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = Result();
  ::close(fds[0]);
  r.peakMiB = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
  return r;
}

void PrintHeader() {
  std::printf("%-18s %10s %6s %6s %6s", "map", "pixels", "walls", "gener", "kept");
  for (const char* name : kStageNames) std::printf(" %10s", name);
  std::printf(" %10s %9s\n", "total ms", "peak MiB");
}

void PrintRow(const std::string& label, const Result& r, double limitSeconds) {
  if (!r.finished) {
    std::printf("%-18s stopped after %.0f s (or failed); peak MiB %.1f\n", label.c_str(), limitSeconds, r.peakMiB);
    return;
  }
  double total = 0.0;
  std::printf("%-18s %10.0f %6d %6d %6d", label.c_str(), r.pixels, r.walls, r.generated, r.kept);
  for (double ms : r.stageMs) {
    std::printf(" %10.1f", ms);
    total += ms;
  }
  std::printf(" %10.1f %9.1f\n", total, r.peakMiB);
}

// time ~ pixels^k between two finished runs, per stage.
void PrintGrowth(const std::string& label, const Result& smaller, const Result& larger) {
  std::printf("%-18s %10s %6s %6s %6s", label.c_str(), "growth k", "", "", "");
  const double pixelRatio = std::log(larger.pixels / smaller.pixels);
  for (int s = 0; s < kStages; ++s) {
    if (smaller.stageMs[s] < 1.0 || larger.stageMs[s] < 1.0) {
      std::printf(" %10s", "-");
    } else {
      std::printf(" %10.2f", std::log(larger.stageMs[s] / smaller.stageMs[s]) / pixelRatio);
    }
  }
  std::printf("\n");
}

int Usage() {
  std::fprintf(stderr, "usage: pipeline_bench [--limit SECONDS] [SIZE...]   (SIZE in pixels, at least 100)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double limitSeconds = 600.0;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--limit" && i + 1 < argc) {
      limitSeconds = std::atof(argv[++i]);
      if (!(limitSeconds > 0.0)) return Usage();
      continue;
    }
    const int size = std::atoi(argv[i]);
    if (size < 100) return Usage();
    sizes.push_back(size);
  }
  if (sizes.empty()) sizes = {500, 1000, 2000, 4000};

  const fs::path defaultMap = fs::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png";
  const fs::path work = fs::temp_directory_path() / ("pipeline_bench_" + std::to_string(::getpid()));
  const fs::path started = fs::current_path();
  fs::create_directories(work);
  fs::current_path(work);

  std::printf("activation pipeline, 0.1 m per pixel, safety radius 0.5 m; stages in ms, each map in its own process\n");
  PrintHeader();
  bool ok = true;
  const Result atlasMap = RunMap(defaultMap.string(), limitSeconds);
  PrintRow("data/atlas.png", atlasMap, limitSeconds);
  ok = atlasMap.finished;
  Result previous;
  for (int size : sizes) {
    const std::string file = "generated_" + std::to_string(size) + ".png";
    if (!cv::imwrite(file, atlas::GenerateBuildingMap(size, size, 1))) {
      std::fprintf(stderr, "pipeline_bench: cannot write %s\n", (work / file).c_str());
      ok = false;
      continue;
    }
    const Result r = RunMap(file, limitSeconds);
    const std::string label = "generated " + std::to_string(size);
    PrintRow(label, r, limitSeconds);
    if (r.finished && previous.finished) PrintGrowth(label, previous, r);
    std::fflush(stdout);
    previous = r;
  }
  std::printf(
      "convert includes the flip into the map frame; farthest is FarthestFreePoint; growth k: time ~ pixels^k\n");

  fs::current_path(started);
  fs::remove_all(work);
  return ok ? 0 : 1;
}
