/*
 * Runs the tool once on a golden map and gathers what it leaves behind as texts by name, which the
 * golden test compares and record_goldens stores. RunGolden places the map in the work folder,
 * runs the tool there through the shell, and then reads the files back; images are reduced to one
 * line each.
 */
#include "tests/golden/golden_run.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace atlas {
namespace golden {

namespace {

namespace fs = std::filesystem;

// Keeps the shell from splitting or expanding a path. The text itself must hold no single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Hashes decoded pixels, so a different PNG compression changes nothing. A file that cannot be
// decoded gives a line with size 0x0 instead of an error.
std::string PixelDigest(const fs::path& file) {
  const cv::Mat image = cv::imread(file.string(), cv::IMREAD_UNCHANGED);
  std::uint64_t hash = 1469598103934665603ull;
  for (int r = 0; r < image.rows; ++r) {
    const uchar* row = image.ptr<uchar>(r);
    for (size_t i = 0; i < image.cols * image.elemSize(); ++i) hash = (hash ^ row[i]) * 1099511628211ull;
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s %dx%dx%d %016llx\n", file.filename().string().c_str(), image.cols, image.rows,
                image.channels(), static_cast<unsigned long long>(hash));
  return line;
}

std::string ImageDigests(const fs::path& directory) {
  // The directory iterator promises no order; the set sorts the names, so the lines come out alike
  // on each run.
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  std::string digests;
  for (const std::string& name : names) digests += PixelDigest(directory / name);
  return digests;
}

}  // namespace

// A file that is not there reads as empty text, so an output the tool failed to write shows up as
// a difference.
std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Outputs RunGolden(const std::string& tool, const std::string& sourceDir, const GoldenMap& map,
                  const std::string& workDir) {
  const fs::path dir(workDir);
  // The debug images are written only where an "Images" folder already exists.
  fs::create_directories(dir / "Images");
  const std::string mapFile = (dir / "map.png").string();
  if (map.source.empty()) {
    if (!cv::imwrite(mapFile, GeneratedMap(map.name))) throw std::runtime_error("cannot write " + mapFile);
  } else {
    fs::copy_file(fs::path(sourceDir) / map.source, mapFile, fs::copy_options::overwrite_existing);
  }
  char numbers[96];
  // 17 significant digits bring back exactly the same double when the tool parses them.
  std::snprintf(numbers, sizeof numbers, " --scale %.17g --radius %.17g", map.scale, map.radius);
  // After the cd the files go by relative names, so the work folder's path is not part of the
  // tool's arguments.
  const std::string command = "cd " + Quoted(dir.string()) + " && " + Quoted(tool) + " network map.png" + numbers +
                              " --json network.json > stdout.txt 2> stderr.txt";
  const int status = std::system(command.c_str());
  Outputs outputs;
  // The raw value of std::system, not the exit code: on Linux an exit with 1 is recorded as 256.
  outputs["exit.txt"] = std::to_string(status) + "\n";
  for (const char* name : {"stdout.txt", "stderr.txt", "atlas.txt", "network.json"}) {
    outputs[name] = ReadFile((dir / name).string());
  }
  outputs["images.txt"] = ImageDigests(dir / "Images");
  return outputs;
}

}  // namespace golden
}  // namespace atlas
