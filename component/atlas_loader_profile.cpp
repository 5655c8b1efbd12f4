/*
 * Builds the flat list of strings that describes the component to the manager. The parameter
 * defaults are first turned into texts by one function, and the list copies those. Nothing marks
 * which strings are keys: position alone decides, so entries must be added or removed in pairs, as
 * one lone string would turn the keys after it into values.
 */
#include "component/atlas_loader_profile.h"

#include <string>

#include "pipeline/parameter_defaults.h"

namespace atlas {

ParameterDefaultTexts DefaultParameterTexts() {
  // The braces fill the fields by position, and all six are strings, so an order that differs from
  // the struct's would still compile.
  return ParameterDefaultTexts{kDefaultMapData, ParameterText(kDefaultInputMapScale),
                               ParameterText(kDefaultRobotSafetyRadius), std::to_string(kDefaultMaxMapPixels),
                               kDefaultWallFile, kDefaultImageFolder};
}

std::vector<std::string> AtlasLoaderProfile() {
  const ParameterDefaultTexts defaults = DefaultParameterTexts();
  return {
      "implementation_id", "AtlasLoader",
      "type_name", "AtlasLoader",
      "description", "Management of Atlas",
      "version", "1.0.0",
      "vendor", "Atlas project",
      "category", "Atlas",
      "activity_type", "PERIODIC",
      "kind", "DataFlowComponent",
      "max_instance", "0",
      "language", "C++",
      "lang_type", "compile",
      "conf.default.MapData", defaults.mapData,
      "conf.default.InputMapScale", defaults.inputMapScale,
      "conf.default.RobotSafetyRadius", defaults.robotSafetyRadius,
      "conf.default.MaxMapPixels", defaults.maxMapPixels,
      "conf.default.WallFile", defaults.wallFile,
      "conf.default.ImageFolder", defaults.imageFolder,
      "conf.__widget__.MapData", "text",
      "conf.__widget__.InputMapScale", "text",
      "conf.__widget__.RobotSafetyRadius", "text",
      "conf.__widget__.MaxMapPixels", "text",
      "conf.__widget__.WallFile", "text",
      "conf.__widget__.ImageFolder", "text",
  };
}

}  // namespace atlas
