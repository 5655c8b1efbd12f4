// convert_bench [SIZE...]: times MapConverter::Convert on the default map and on generated
// building maps of SIZE x SIZE pixels (500, 1000 and 2000 unless given), and prints per map
// its size, wall and chain counts, milliseconds per stage and the peak memory so far.
//
// Runs in a temporary directory, so "atlas.txt" and the generated images do not stay behind;
// the converter's own console output is swallowed to keep the table readable.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <chrono>
#include <string>
#include <vector>

#include "bench/map_generator.h"
#include "pipeline/replace_file.h"
#include "vectorize/map_converter.h"
#include "vectorize/wall_file.h"

namespace {

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

void PrintHeader() {
  std::printf("%-22s %11s %7s %6s %8s %8s %8s %8s %8s %9s %9s\n", "map", "pixels", "walls", "chains", "load",
              "region", "outline", "trace", "file", "total ms", "peak MiB");
}

bool Run(const std::string& label, const std::string& file) {
  atlas::MapConverter converter(16, 0.8, 0.1);
  atlas::ConvertReport r;
  std::vector<atlas::WallSegment> walls;
  try {
    walls = converter.Convert(file, &r);
  } catch (const std::exception& e) {
    std::cerr << "convert_bench: " << e.what() << "\n";
    return false;
  }
  const auto begin = std::chrono::steady_clock::now();
  const std::string wallFileError = atlas::ReplaceFile(atlas::kWallFileName, atlas::WallFileText(walls));
  const double wallFileMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  if (!wallFileError.empty()) std::cerr << "convert_bench: " << atlas::kWallFileName << ": " << wallFileError << "\n";
  const double total = r.loadMs + r.regionMs + r.outlineMs + r.traceMs + wallFileMs;
  const std::string size = std::to_string(converter.freeSpace.cols) + "x" + std::to_string(converter.freeSpace.rows);
  std::printf("%-22s %11s %7zu %6d %8.1f %8.1f %8.1f %8.1f %8.1f %9.1f %9.1f\n", label.c_str(), size.c_str(),
              walls.size(), r.chainCount, r.loadMs, r.regionMs, r.outlineMs, r.traceMs, wallFileMs, total,
              PeakMegabytes());
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1) {
      std::cerr << "usage: convert_bench [SIZE...]   (SIZE in pixels, at least 1)\n";
      return 2;
    }
    sizes.push_back(size);
  }
  if (sizes.empty()) sizes = {500, 1000, 2000};

  const std::filesystem::path defaultMap = std::filesystem::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png";
  const std::filesystem::path work = std::filesystem::temp_directory_path() / ("convert_bench_" + std::to_string(getpid()));
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);

  std::printf("MapConverter::Convert, turn window 16, corner cosine 0.8, 0.1 m per pixel; stages in ms\n");
  std::printf("peak MiB before the first run: %.1f\n", PeakMegabytes());
  PrintHeader();
  bool ok = Run("data/atlas.png", defaultMap.string());
  for (int size : sizes) {
    const std::string file = "generated_" + std::to_string(size) + ".png";
    if (!cv::imwrite(file, atlas::GenerateBuildingMap(size, size, 1))) {
      std::cerr << "convert_bench: cannot write " << (work / file).string() << "\n";
      ok = false;
      continue;
    }
    ok = Run("generated, seed 1", file) && ok;
  }
  std::printf("peak MiB is the process's peak resident memory up to and including that run\n");

  std::filesystem::current_path(started);
  std::filesystem::remove_all(work);
  return ok ? 0 : 1;
}
