// The AtlasLoader component's profile: the key/value table the manager registers the type with,
// its configuration defaults written from the one definition of each default.
//
//   const std::vector<std::string> table = AtlasLoaderProfile();  // key, value, key, value, ...
#pragma once

#include <string>
#include <vector>

namespace atlas {

// The texts of the configuration parameters' defaults, as the profile and bindParameter give
// them.
struct ParameterDefaultTexts {
  std::string mapData;
  std::string inputMapScale;
  std::string robotSafetyRadius;
  std::string maxMapPixels;
  std::string wallFile;
  std::string imageFolder;
};

ParameterDefaultTexts DefaultParameterTexts();

// The profile as alternating keys and values, in the order the manager lists them.
std::vector<std::string> AtlasLoaderProfile();

}  // namespace atlas
