// `atlas walls MAP`: runs the map converter on MAP in the current directory, with its console
// output and the wall file "atlas.txt".
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "tools/commands.h"
#include "vectorize/map_converter.h"

namespace atlas {
namespace {

// Exit status when the walls were found but "atlas.txt" could not be written.
constexpr int kWallFileNotWritten = 1;

struct WallsArguments {
  std::string map;
  double scale = 0.1;
  int turnWindow = 16;
  double cornerCosine = 0.8;
};

bool ParseDouble(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0';  // out of range reads as infinity or 0, which the checks reject
}

bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

const CLI::Validator kPositiveScale(
    [](std::string& text) -> std::string {
      double value = 0.0;
      if (!ParseDouble(text, value)) return "\"" + text + "\" is not a number";
      if (!std::isfinite(value) || value <= 0.0) return "must be a finite number above 0, not " + text;
      return std::string();
    },
    "POSITIVE");

const CLI::Validator kTurnWindow(
    [](std::string& text) -> std::string {
      int value = 0;
      if (!ParseInt(text, value)) return "\"" + text + "\" is not a whole number";
      if (value < 1) return "must be at least 1, not " + text;
      return std::string();
    },
    "AT LEAST 1");

const CLI::Validator kFiniteCosine(
    [](std::string& text) -> std::string {
      double value = 0.0;
      if (!ParseDouble(text, value)) return "\"" + text + "\" is not a number";
      if (!std::isfinite(value)) return "must be a finite number, not " + text;
      return std::string();
    },
    "FINITE");

int RunWalls(const WallsArguments& arguments) {
  MapConverter converter(arguments.turnWindow, arguments.cornerCosine, arguments.scale);
  ConvertReport report;
  try {
    converter.Convert(arguments.map, &report);
  } catch (const MapImageError& e) {
    std::cout << std::endl;  // ends the converter's open "Now Proccessing: " line
    std::cerr << "atlas walls: " << e.what() << std::endl;
    return kBadInput;
  } catch (const std::invalid_argument& e) {
    std::cerr << "atlas walls: " << e.what() << std::endl;
    return kBadInput;
  }
  return report.wallFileError.empty() ? 0 : kWallFileNotWritten;
}

}  // namespace

void AddWallsCommand(CLI::App& app, CommandRun& run) {
  CLI::App* walls = app.add_subcommand(
      "walls", "Trace a map image into walls and write them to \"atlas.txt\" in the current directory");
  auto arguments = std::make_shared<WallsArguments>();
  walls->add_option("MAP", arguments->map, "Map image (grey 20 or less is free space)")
      ->required()
      ->check(CLI::ExistingFile);
  walls->add_option("--scale", arguments->scale, "Metres per map pixel")->capture_default_str()->check(kPositiveScale);
  walls->add_option("--turn-window", arguments->turnWindow, "Chain points on each side of a turn measure")
      ->capture_default_str()
      ->check(kTurnWindow);
  walls->add_option("--corner-cosine", arguments->cornerCosine, "Largest turn cosine that may become a corner")
      ->capture_default_str()
      ->check(kFiniteCosine);
  walls->callback([arguments, &run] { run = [arguments] { return RunWalls(*arguments); }; });
}

}  // namespace atlas
