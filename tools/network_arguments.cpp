#include "tools/network_arguments.h"

#include <cmath>
#include <cstdlib>

namespace atlas {

namespace {

// The whole text as one finite number.
bool ParseFinite(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0' && std::isfinite(value);
}

const CLI::Validator kPositiveScale(
    [](std::string& text) -> std::string {
      double value = 0.0;
      if (!ParseFinite(text, value) || value <= 0.0) return "must be a finite number above 0, not \"" + text + "\"";
      return std::string();
    },
    "METRES>0");

// A radius below 0 is allowed: it links like 0, across every border that is not a wall.
const CLI::Validator kFiniteRadius(
    [](std::string& text) -> std::string {
      double value = 0.0;
      if (!ParseFinite(text, value)) return "must be a finite number, not \"" + text + "\"";
      return std::string();
    },
    "METRES");

}  // namespace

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
  command.add_option("--scale", settings.scale, "Metres per map pixel")->capture_default_str()->check(kPositiveScale);
  command.add_option("--radius", settings.safetyRadius, "Robot safety radius in metres; links need twice it")
      ->capture_default_str()
      ->check(kFiniteRadius);
}

}  // namespace atlas
