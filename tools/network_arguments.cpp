#include "tools/network_arguments.h"

#include "tools/number_arguments.h"

namespace atlas {

const CLI::Validator kPointArgument(
    [](std::string& text) -> std::string {
      Vec2 point;
      if (!ParsePoint(text, point)) return "\"" + text + "\" is not a point X,Y of two finite numbers";
      return std::string();
    },
    "X,Y");

bool ParsePoint(const std::string& text, Vec2& point) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  return ParseFinite(text.substr(0, comma), point.x) && ParseFinite(text.substr(comma + 1), point.y);
}

CLI::Option* AddMapOptions(CLI::App& command, PipelineSettings& settings) {
  command
      .add_option("MAP", settings.mapFile,
                  "Map image or ROS map YAML (.yaml, .yml): in an image grey 20 or less is free space; a map YAML's "
                  "image is read by map_server's rules")
      ->required()
      ->check(CLI::ExistingFile);
  CLI::Option* scale = command
                           .add_option("--scale", settings.scale,
                                       "Metres per map pixel of an image; a map YAML gives its own resolution, "
                                       "which wins")
                           ->capture_default_str()
                           ->check(kMapScale);
  command
      .add_option("--max-pixels", settings.maxMapPixels,
                  "Refuse a map image of more pixels (width x height) than this, before decoding it")
      ->capture_default_str()
      ->check(kPixelCount);
  return scale;
}

CLI::Option* AddPipelineOptions(CLI::App& command, PipelineSettings& settings) {
  CLI::Option* scale = AddMapOptions(command, settings);
  // A radius below 0 is allowed: it links like 0, across every border that is not a wall.
  command.add_option("--radius", settings.safetyRadius, "Robot safety radius in metres; links need twice it")
      ->capture_default_str()
      ->check(kFiniteNumber);
  return scale;
}

void AddWorldFrameOption(CLI::App& command, bool& worldFrame, const std::string& what) {
  command.add_flag("--world-frame", worldFrame,
                   what +
                       " in the map YAML's world frame: the map frame turned by the origin's yaw and shifted by "
                       "its x, y (a plain image has no origin: no change)");
}

}  // namespace atlas
