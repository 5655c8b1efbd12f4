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

void AddPipelineOptions(CLI::App& command, PipelineSettings& settings) {
  command.add_option("MAP", settings.mapFile, "Map image (grey 20 or less is free space)")
      ->required()
      ->check(CLI::ExistingFile);
  command.add_option("--scale", settings.scale, "Metres per map pixel")->capture_default_str()->check(kPositiveNumber);
  // A radius below 0 is allowed: it links like 0, across every border that is not a wall.
  command.add_option("--radius", settings.safetyRadius, "Robot safety radius in metres; links need twice it")
      ->capture_default_str()
      ->check(kFiniteNumber);
}

}  // namespace atlas
