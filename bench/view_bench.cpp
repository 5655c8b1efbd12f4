// view_bench [--out DIR] [--ppm N] [MAP SCALE]...: time and size of every view of a network, in
// the library and through `atlas view`.
//
// Maps: data/atlas.png at 0.1 m per pixel and, when present, ../shared/maps/willow_garage.png at
// 0.05, unless pairs of MAP SCALE are given; robot radius 0.3 m. Per map it builds the network
// with the pipeline's steps (timed), turns it into a scene, then times each writer (the best of
// three runs) and prints its output size: SVG, PNG at N pixels per metre (20 unless given),
// HTML and GeoJSON. The goals, for a large network such as willow_garage's 3,083 subareas: all
// four views take less time than building the network, and the HTML stays under 5 MB. On a
// small map the network is built in milliseconds and the fixed cost of painting and encoding a
// picture dominates; its goal line is printed as information. With --out, the views are
// written to DIR as NAME.svg, .png, .html and .geojson, to look at.
//
// Then the same at the command line, each process timed whole (the best of three): `atlas view
// MAP --svg --png --html --geojson` against `atlas network MAP`, the pipeline's own run. The
// goal there: the command spends less time on its four files than the pipeline takes, and its
// HTML file stays under 5 MB.
//
// Runs in a temporary directory, so the converter's "atlas.txt" does not stay behind.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "tests/view/pipeline_scene.h"
#include "view/geojson_document.h"
#include "view/html_page.h"
#include "view/png_picture.h"
#include "view/scene_drawing.h"
#include "view/svg_picture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kRadius = 0.3;
constexpr double kHtmlLimitBytes = 5.0 * 1024 * 1024;
// The time goal is meant for networks large enough that building them takes a while.
constexpr int kLargeNetwork = 1000;

struct MapCase {
  std::string file;
  double scale;
};

struct Timed {
  double ms = 0.0;
  std::size_t bytes = 0;
};

// The best of three runs of `write`, which returns the output's size and keeps the last output.
Timed BestOfThree(const std::function<std::size_t()>& write) {
  Timed best;
  best.ms = 1e300;
  for (int run = 0; run < 3; ++run) {
    const Clock::time_point begin = Clock::now();
    best.bytes = write();
    best.ms = std::min(best.ms, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
  }
  return best;
}

void Save(const fs::path& file, const void* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::fprintf(stderr, "view_bench: cannot write %s\n", file.c_str());
}

// Where the PNG's time goes: the marks, Cairo's painting and the PNG encoding.
void PngBreakdown(const atlas::Scene& scene, double ppm) {
  const Clock::time_point begin = Clock::now();
  const atlas::Drawing drawing = atlas::DrawScene(scene, 4'000'000);
  const Clock::time_point drawn = Clock::now();
  const cv::Mat picture = atlas::PaintDrawing(drawing, atlas::PngSizeOf(scene, ppm));
  const Clock::time_point painted = Clock::now();
  std::vector<unsigned char> png;
  cv::imencode(".png", picture, png);
  const Clock::time_point encoded = Clock::now();
  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  std::printf("           (marks %.1f ms, painting %.1f ms, encoding %.1f ms; %zu marks)\n", ms(begin, drawn),
              ms(drawn, painted), ms(painted, encoded), drawing.marks.size());
}

struct Outcome {
  bool met = false;
  int kept = 0;
};

// The best of three runs of the shell command `command`, in milliseconds; -1 when it fails.
double BestCommandMs(const std::string& command) {
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    const Clock::time_point begin = Clock::now();
    if (std::system(command.c_str()) != 0) return -1.0;
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
  }
  return best;
}

// `atlas view` writing all four files against `atlas network` on the same map.
bool RunCommands(const MapCase& map) {
  char scale[32];
  std::snprintf(scale, sizeof scale, "%.17g", map.scale);
  const std::string settings = " '" + map.file + "' --scale " + scale + " --radius 0.3";
  const double network = BestCommandMs("'" ATLAS_PROGRAM "' network" + settings + " >/dev/null 2>&1");
  const double view = BestCommandMs("'" ATLAS_PROGRAM "' view" + settings +
                                    " --svg v.svg --png v.png --html v.html --geojson v.geojson >/dev/null 2>&1");
  if (network < 0.0 || view < 0.0) {
    std::printf("  command: atlas network or atlas view failed on %s\n", map.file.c_str());
    return false;
  }
  const double html = static_cast<double>(fs::file_size("v.html"));
  const double files = view - network;
  const bool fast = files < network;
  const bool small = html < kHtmlLimitBytes;
  std::printf("  command: atlas network %.1f ms, atlas view (4 files) %.1f ms, %.2f x\n", network, view,
              view / network);
  std::printf("  goal: the files %.1f ms %s the pipeline's %.1f ms: %s; HTML file %.2f MB %s 5 MB: %s\n", files,
              fast ? "under" : "over", network, fast ? "met" : "missed", html / 1048576.0, small ? "under" : "over",
              small ? "met" : "missed");
  for (const char* file : {"v.svg", "v.png", "v.html", "v.geojson"}) fs::remove(file);
  return fast && small;
}

Outcome RunMap(const MapCase& map, double ppm, const fs::path& outDir) {
  atlas::PipelineSceneTimes times;
  const atlas::Scene scene = atlas::PipelineScene(map.file, map.scale, kRadius, &times);
  std::printf("%s at %.4g m/px: %d px, %d walls, %d generated, %d kept subareas, %d links, %zu narrow edges\n",
              scene.legend.mapName.c_str(), map.scale, scene.legend.pixelCount, scene.legend.wallCount,
              scene.legend.generatedCount, scene.legend.keptCount, scene.legend.linkCount, scene.narrowEdges.size());
  std::printf("  network  %8.1f ms   (scene from it %.1f ms)\n", times.networkMs, times.sceneMs);

  std::string svg, html, geojson;
  std::vector<unsigned char> png;
  atlas::PngOptions pngOptions;
  pngOptions.pixelsPerMetre = ppm;
  const Timed svgTime = BestOfThree([&] {
    svg = atlas::SvgPicture(scene);
    return svg.size();
  });
  const Timed pngTime = BestOfThree([&] {
    png = atlas::PngPicture(scene, pngOptions);
    return png.size();
  });
  const Timed htmlTime = BestOfThree([&] {
    html = atlas::HtmlPage(scene);
    return html.size();
  });
  const Timed jsonTime = BestOfThree([&] {
    geojson = atlas::GeoJsonDocument(scene);
    return geojson.size();
  });
  const atlas::PixelSize size = atlas::PngSizeOf(scene, ppm);
  std::printf("  svg      %8.1f ms  %10zu bytes\n", svgTime.ms, svgTime.bytes);
  std::printf("  png      %8.1f ms  %10zu bytes  (%d x %d px at %g px/m)\n", pngTime.ms, pngTime.bytes, size.columns,
              size.rows, ppm);
  PngBreakdown(scene, ppm);
  std::printf("  html     %8.1f ms  %10zu bytes\n", htmlTime.ms, htmlTime.bytes);
  std::printf("  geojson  %8.1f ms  %10zu bytes\n", jsonTime.ms, jsonTime.bytes);
  const double all = svgTime.ms + pngTime.ms + htmlTime.ms + jsonTime.ms;
  const bool fast = all < times.networkMs;
  const bool small = htmlTime.bytes < kHtmlLimitBytes;
  std::printf("  goal: all views %.1f ms %s the network's %.1f ms: %s; HTML %.2f MB %s 5 MB: %s\n", all,
              fast ? "under" : "over", times.networkMs, fast ? "met" : "missed", htmlTime.bytes / 1048576.0,
              small ? "under" : "over", small ? "met" : "missed");
  if (!outDir.empty()) {
    const std::string stem = fs::path(map.file).stem().string();
    Save(outDir / (stem + ".svg"), svg.data(), svg.size());
    Save(outDir / (stem + ".png"), png.data(), png.size());
    Save(outDir / (stem + ".html"), html.data(), html.size());
    Save(outDir / (stem + ".geojson"), geojson.data(), geojson.size());
  }
  const bool commandMet = RunCommands(map);
  return {fast && small && commandMet, scene.legend.keptCount};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<MapCase> maps;
  fs::path outDir;
  double ppm = 20.0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      outDir = fs::absolute(argv[++i]);
    } else if (arg == "--ppm" && i + 1 < argc) {
      ppm = std::atof(argv[++i]);
    } else if (i + 1 < argc) {
      maps.push_back({fs::absolute(arg).string(), std::atof(argv[++i])});
    } else {
      std::fprintf(stderr, "usage: view_bench [--out DIR] [--ppm N] [MAP SCALE]...\n");
      return 2;
    }
  }
  if (maps.empty()) {
    maps.push_back({ATLAS_SOURCE_DIR "/data/atlas.png", 0.1});
    const fs::path willow = fs::path(ATLAS_SOURCE_DIR) / ".." / "shared" / "maps" / "willow_garage.png";
    if (fs::exists(willow)) {
      maps.push_back({fs::canonical(willow).string(), 0.05});
    } else {
      std::printf("(../shared/maps/willow_garage.png is absent: only the default map)\n");
    }
  }
  if (!outDir.empty()) fs::create_directories(outDir);
  const fs::path work = fs::temp_directory_path() / ("view_bench_" + std::to_string(::getpid()));
  fs::create_directories(work);
  fs::current_path(work);
  bool allMet = true;
  try {
    for (const MapCase& map : maps) {
      const Outcome outcome = RunMap(map, ppm, outDir);
      if (!outcome.met && outcome.kept >= kLargeNetwork) allMet = false;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "view_bench: %s\n", e.what());
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    return 1;
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(work);
  std::printf("goals %s\n", allMet ? "met on every network of 1,000 subareas or more"
                                   : "missed on a network of 1,000 subareas or more");
  return 0;
}
