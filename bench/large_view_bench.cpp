// large_view_bench [--tiles N] [--radius R] [MAP SCALE]: the HTML page of a large building, in
// size and in the time Chromium takes to show it.
//
// The building: ../shared/maps/willow_garage.png at 0.05 m per pixel unless MAP SCALE are
// given, tiled N x N (3 unless given), each copy beside the next, crossed by corridors 2 m
// wide at a third and two thirds of each copy, so that one network spans them all. `atlas view` writes its HTML
// page (timed, the whole process); then a headless Chromium opens it from disk and the time
// from the navigation to the load event, and on to the first screenshot (the page painted),
// is printed beside the same for an empty page. The goal for the 3 x 3 tiling: a page under
// 20 MB, shown in under 5 s.
//
// Runs in a temporary directory; prints the figures, keeps nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <opencv2/imgcodecs.hpp>

#include "tests/view/headless_chromium.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point begin) { return std::chrono::duration<double>(Clock::now() - begin).count(); }

// The map tiled n x n, crossed by free corridors at a third and two thirds of each copy.
cv::Mat Tiled(const cv::Mat& map, int n, double scale) {
  cv::Mat tiled(map.rows * n, map.cols * n, CV_8UC1);
  for (int row = 0; row < n; ++row)
    for (int column = 0; column < n; ++column)
      map.copyTo(tiled(cv::Rect(column * map.cols, row * map.rows, map.cols, map.rows)));
  const int width = static_cast<int>(2.0 / scale);
  for (int k = 1; k <= 2; ++k) {
    for (int row = 0; row < n; ++row) tiled(cv::Rect(0, row * map.rows + k * map.rows / 3, tiled.cols, width)).setTo(0);
    for (int column = 0; column < n; ++column)
      tiled(cv::Rect(column * map.cols + k * map.cols / 3, 0, width, tiled.rows)).setTo(0);
  }
  return tiled;
}

int Run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  int tiles = 3;
  double radius = 0.3;
  std::string mapFile = ATLAS_SOURCE_DIR "/../shared/maps/willow_garage.png";
  double scale = 0.05;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--tiles" && i + 1 < argc) {
      tiles = std::atoi(argv[++i]);
    } else if (a == "--radius" && i + 1 < argc) {
      radius = std::atof(argv[++i]);
    } else if (i + 1 < argc) {
      mapFile = a;
      scale = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: large_view_bench [--tiles N] [--radius R] [MAP SCALE]\n");
      return 2;
    }
  }
  const cv::Mat map = cv::imread(mapFile, cv::IMREAD_GRAYSCALE);
  if (map.empty()) {
    std::fprintf(stderr, "large_view_bench: cannot read \"%s\"\n", mapFile.c_str());
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / ("large_view_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir / "profile");
  const fs::path tiled = dir / "tiled.png";
  cv::imwrite(tiled.string(), Tiled(map, tiles, scale));
  const fs::path html = dir / "tiled.html";
  char scaleText[32];
  char radiusText[32];
  std::snprintf(scaleText, sizeof scaleText, "%.17g", scale);
  std::snprintf(radiusText, sizeof radiusText, "%.17g", radius);
  const Clock::time_point begin = Clock::now();
  const int status = Run("cd '" + dir.string() + "' && '" ATLAS_PROGRAM "' view tiled.png --scale " + scaleText +
                         " --radius " + radiusText + " --html tiled.html > counts.txt");
  const double viewSeconds = SecondsSince(begin);
  if (status != 0) {
    std::fprintf(stderr, "large_view_bench: atlas view failed\n");
    fs::remove_all(dir);
    return 1;
  }
  std::ifstream counts(dir / "counts.txt");
  std::string line;
  std::printf("map %s tiled %d x %d: %d x %d px at %g m/px, radius %g m\n", mapFile.c_str(), tiles, tiles,
              map.cols * tiles, map.rows * tiles, scale, radius);
  while (std::getline(counts, line)) std::printf("  %s\n", line.c_str());
  const double megabytes = static_cast<double>(fs::file_size(html)) / 1e6;
  std::printf("atlas view --html: %.2f s, page %.1f MB (goal under 20 MB)\n", viewSeconds, megabytes);

  const std::string program = atlas::HeadlessChromium::Find();
  if (program.empty()) {
    std::printf("chromium: not installed, not measured\n");
  } else {
    for (const std::string& url : {std::string("about:blank"), "file://" + html.string()}) {
      atlas::HeadlessChromium browser(program, (dir / "profile").string());
      Clock::time_point opened = Clock::now();
      browser.Open(url, 1400, 900);
      const double load = SecondsSince(opened);
      browser.Screenshot();
      const double painted = SecondsSince(opened);
      std::printf("chromium %s: load %.2f s, painted %.2f s%s\n", url == "about:blank" ? "empty page" : "the page",
                  load, painted, url == "about:blank" ? "" : " (goal under 5 s)");
    }
  }
  fs::remove_all(dir);
  return 0;
}
