// The component's profile and the shipped rtc.conf carry the one definition of each default.
#include "component/atlas_loader_profile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "pipeline/parameter_defaults.h"

namespace atlas {
namespace {

// The "key: value" lines of a manager configuration file.
std::map<std::string, std::string> ConfigurationLines(const std::string& file) {
  // A file that cannot be opened gives an empty map, and a key that occurs twice keeps its last
  // value.
  std::map<std::string, std::string> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first colon, so that a value may hold colons itself: "a: b:c" gives key "a"
    // and value "b:c".
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Only the spaces between the colon and the value are dropped; trailing ones stay in the
    // value.
    const size_t value = line.find_first_not_of(' ', colon + 1);
    lines[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
  }
  return lines;
}

TEST(AtlasLoaderProfile, HoldsTheTwentyThreeEntriesWithTheDefaultsAsText) {
  const std::vector<std::string> table = AtlasLoaderProfile();
  // Keys and values alternate in one flat list, so 23 entries make 46 texts.
  ASSERT_EQ(table.size(), 46u);
  const std::pair<std::string, std::string> expected[] = {
      {"implementation_id", "AtlasLoader"}, {"type_name", "AtlasLoader"}, {"description", "Management of Atlas"},
      {"version", "1.0.0"}, {"category", "Atlas"}, {"activity_type", "PERIODIC"}, {"kind", "DataFlowComponent"},
      {"max_instance", "0"}, {"lang_type", "compile"}, {"conf.default.MapData", "data/atlas.png"},
      {"conf.default.InputMapScale", "0.1"}, {"conf.default.RobotSafetyRadius", "0.5"},
      {"conf.default.MaxMapPixels", "268435456"}, {"conf.default.WallFile", "atlas.txt"},
      {"conf.default.ImageFolder", "Images"}, {"conf.__widget__.MapData", "text"},
      {"conf.__widget__.InputMapScale", "text"}, {"conf.__widget__.RobotSafetyRadius", "text"},
      {"conf.__widget__.MaxMapPixels", "text"}, {"conf.__widget__.WallFile", "text"},
      {"conf.__widget__.ImageFolder", "text"}};
  // Going through a map makes the comparison independent of the entries' order. A key absent from
  // the table reads as an empty text and fails the comparison under its own name.
  std::map<std::string, std::string> profile;
  for (size_t i = 0; i + 1 < table.size(); i += 2) profile[table[i]] = table[i + 1];
  for (const auto& [key, value] : expected) EXPECT_EQ(profile[key], value) << key;
  // Keys sit at even indexes: the last pair is 44 for the key and 45 for its value.
  EXPECT_EQ(table[0], "implementation_id");
  EXPECT_EQ(table[44], "conf.__widget__.ImageFolder");
}

TEST(AtlasLoaderProfile, TheShippedRtcConfRepeatsTheDefaults) {
  const std::map<std::string, std::string> conf = ConfigurationLines(ATLAS_SOURCE_DIR "/component/rtc.conf");
  const ParameterDefaultTexts defaults = DefaultParameterTexts();
  // at() throws on a missing key, so a line dropped from rtc.conf fails the test as a changed
  // value does.
  EXPECT_EQ(conf.at("Atlas.AtlasLoader0.conf.default.MapData"), defaults.mapData);
  EXPECT_EQ(conf.at("Atlas.AtlasLoader0.conf.default.InputMapScale"), defaults.inputMapScale);
  EXPECT_EQ(conf.at("Atlas.AtlasLoader0.conf.default.RobotSafetyRadius"), defaults.robotSafetyRadius);
  EXPECT_EQ(conf.at("Atlas.AtlasLoader0.conf.default.WallFile"), defaults.wallFile);
  EXPECT_EQ(conf.at("Atlas.AtlasLoader0.conf.default.ImageFolder"), defaults.imageFolder);
  EXPECT_EQ(conf.at("Atlas.AtlasLoader0.conf.default.MaxMapPixels"), defaults.maxMapPixels);
}

TEST(AtlasLoaderProfile, ThePixelLimitIsTheMapLoadersOwnDefault) {
  EXPECT_EQ(kDefaultMaxMapPixels, MapLoadOptions{}.maxPixels);
  // 1 << 28 is 268435456, the text the profile test expects.
  EXPECT_EQ(DefaultParameterTexts().maxMapPixels, std::to_string(std::uint64_t{1} << 28));
}

TEST(ParameterText, IsTheShortestTextThatReadsBack) {
  // A fixed 17 digits would read back too, but would give 0.10000000000000001 here.
  EXPECT_EQ(ParameterText(0.1), "0.1");
  EXPECT_EQ(ParameterText(0.5), "0.5");
  EXPECT_EQ(ParameterText(1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(std::stod(ParameterText(0.0504)), 0.0504);
}

}  // namespace
}  // namespace atlas
