/*
 * Lists the source map YAMLs of a folder, stages them through symbolic links and reads reference
 * scales from text files. The listing pairs a YAML with its image, and staging works from that
 * pair. The two scale readers stand apart: a file that cannot be opened gives them no lines, so
 * the answer is an empty list or 0, not an error.
 */
#include "tests/vectorize/shared_maps.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "mapio/map_yaml.h"

namespace atlas::shared_maps {
namespace {

namespace fs = std::filesystem;

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  const auto last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The strict size test refuses a text equal to the ending, so a file called just ".orig.yaml"
// never becomes a map with an empty name.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole text as a number above 0, or 0.
double PositiveNumber(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // "0.05 m" leaves `end` on the space and gives 0, as does an empty text, where `end` never
  // moves.
  return end != text.c_str() && *end == '\0' && value > 0.0 ? value : 0.0;
}

}  // namespace

std::vector<SharedMapYaml> SharedMapYamls(const fs::path& folder) {
  std::vector<SharedMapYaml> maps;
  if (!fs::is_directory(folder)) return maps;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    if (!EndsWith(file, ".orig.yaml")) continue;
    SharedMapYaml map;
    map.name = file.substr(0, file.size() - std::string(".orig.yaml").size());
    map.yaml = entry.path();
    // The first hit is kept, so the PGM wins when both images exist.
    for (const char* extension : {".orig.pgm", ".orig.png"}) {
      const fs::path image = folder / (map.name + extension);
      if (map.image.empty() && fs::exists(image)) map.image = image;
    }
    maps.push_back(map);
  }
  // Directory iteration has no specified order.
  std::sort(maps.begin(), maps.end(), [](const SharedMapYaml& a, const SharedMapYaml& b) { return a.name < b.name; });
  return maps;
}

fs::path StageMapYaml(const SharedMapYaml& map, const fs::path& folder) {
  if (map.image.empty()) throw std::runtime_error("map YAML " + map.yaml.string() + " has no image beside it");
  fs::create_directories(folder);
  fs::path yaml = fs::absolute(folder) / map.yaml.filename();
  // The target is absolute because a relative one would be resolved from the link's own folder. An
  // existing link makes this throw, so a folder takes the same YAML only once.
  fs::create_symlink(fs::absolute(map.yaml), yaml);
  fs::path image;
  try {
    image = ParseMapYaml(ReadText(yaml), yaml.string(), "").imageFile;
  } catch (const MapYamlError& e) {
    throw std::runtime_error("map YAML " + map.yaml.string() + ": " + e.what());
  }
  image = image.lexically_normal();
  const fs::path inside = image.lexically_relative(yaml.parent_path());
  // The check works on path text alone, before the image link exists: from /w/a, the image
  // /w/map.pgm becomes "../map.pgm" and is refused.
  if (inside.empty() || *inside.begin() == "..") {
    throw std::runtime_error("map YAML " + map.yaml.string() + ": field \"image\" leads outside " + folder.string());
  }
  fs::create_directories(image.parent_path());
  fs::create_symlink(fs::absolute(map.image), image);
  return yaml;
}

std::vector<std::pair<std::string, double>> ReadmeScales(const fs::path& folder) {
  std::vector<std::pair<std::string, double>> scales;
  std::ifstream in(folder / "README.md");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    std::string cell;
    while (std::getline(row, cell, '|')) cells.push_back(Trimmed(cell));
    // "| hall | 3 | 0.05 |" gives the cells "hall", "3" and "0.05"; heading and dash rows have no
    // number here and drop out.
    const double scale = cells.size() >= 3 ? PositiveNumber(cells[2]) : 0.0;
    if (scale > 0.0) scales.emplace_back(cells[0], scale);
  }
  return scales;
}

double TxtScale(const fs::path& folder, const std::string& name) {
  std::ifstream in(folder / (name + ".txt"));
  std::string line;
  const std::string key = "metres_per_pixel:";
  while (std::getline(in, line)) {
    // The first line with the key decides, even when its value is no number and gives 0.
    if (line.rfind(key, 0) == 0) return PositiveNumber(Trimmed(line.substr(key.size())));
  }
  return 0.0;
}

}  // namespace atlas::shared_maps
