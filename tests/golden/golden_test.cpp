// The whole pipeline (`atlas network`) on the golden maps, against the outputs recorded under
// tests/golden/<map>/ by record_goldens: the console, the wall file, the network JSON and the
// debug images' pixels must be byte for byte the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/golden/golden_maps.h"
#include "tests/golden/golden_run.h"

namespace atlas {
namespace golden {
namespace {

namespace fs = std::filesystem;

class Golden : public testing::TestWithParam<GoldenMap> {};

TEST_P(Golden, PipelineOutputsMatchTheRecordedOnes) {
  const GoldenMap& map = GetParam();
  const fs::path work = fs::temp_directory_path() / ("atlas_golden_" + map.name + "_" + std::to_string(::getpid()));
  fs::remove_all(work);
  const Outputs outputs = RunGolden(ATLAS_TOOL, ATLAS_SOURCE_DIR, map, work.string());
  const fs::path recorded = fs::path(ATLAS_SOURCE_DIR) / "tests" / "golden" / map.name;
  ASSERT_TRUE(fs::is_directory(recorded)) << recorded << " is missing: run record_goldens";
  for (const auto& [file, text] : outputs) {
    EXPECT_TRUE(text == ReadFile((recorded / file).string())) << map.name << ": " << file << " differs";
  }
  fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Maps, Golden, testing::ValuesIn(GoldenMaps()),
                         [](const testing::TestParamInfo<GoldenMap>& instance) { return instance.param.name; });

}  // namespace
}  // namespace golden
}  // namespace atlas
