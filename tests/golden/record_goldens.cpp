// record_goldens TOOL [OUT]: runs `atlas network` (the executable TOOL) on every golden map and
// writes its outputs to OUT/<map>/ (by default tests/golden/ of this source tree). Record with
// the straightforward algorithms' build, or after a deliberate change of an output; the golden
// test then compares every later build against these files.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

#include "tests/golden/golden_maps.h"
#include "tests/golden/golden_run.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) {
    std::cerr << "usage: record_goldens TOOL [OUT]\n";
    return 2;
  }
  const fs::path out = argc > 2 ? fs::path(argv[2]) : fs::path(ATLAS_SOURCE_DIR) / "tests" / "golden";
  for (const atlas::golden::GoldenMap& map : atlas::golden::GoldenMaps()) {
    const fs::path work = fs::temp_directory_path() / ("atlas_record_" + map.name + "_" + std::to_string(::getpid()));
    fs::remove_all(work);
    const atlas::golden::Outputs outputs = atlas::golden::RunGolden(argv[1], ATLAS_SOURCE_DIR, map, work.string());
    fs::create_directories(out / map.name);
    for (const auto& [file, text] : outputs) std::ofstream(out / map.name / file, std::ios::binary) << text;
    fs::remove_all(work);
    std::cout << map.name << ": recorded\n";
  }
  return 0;
}
