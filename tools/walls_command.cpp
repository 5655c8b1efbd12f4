// `atlas walls MAP`: runs the map converter on MAP (an image or a map YAML) in the current
// directory, with its console output and the wall file "atlas.txt".
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "pipeline/console_reporter.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tools/build_notes.h"
#include "tools/commands.h"
#include "tools/network_arguments.h"
#include "tools/number_arguments.h"
#include "vectorize/wall_file.h"

namespace atlas {
namespace {

struct WallsArguments {
  PipelineSettings settings;  // the map, its scale and the pixel limit; the radius is not used
  int turnWindow = kDefaultTurnWindow;
  double cornerCosine = kDefaultCornerCosine;
};

int RunWalls(const WallsArguments& arguments) {
  MapConverter converter(arguments.turnWindow, arguments.cornerCosine, arguments.settings.scale);
  ConsoleReporter console(std::cout, std::cerr, "--scale");
  PipelineReport report;
  try {
    TraceWalls(converter, WithNotesMeasured(arguments.settings), console, StageFiles{kWallFileName, ""}, report);
  } catch (const MapLoadError& e) {
    std::cout << std::endl;  // ends the converter's open "Now Proccessing: " line
    std::cerr << "atlas walls: " << e.what() << std::endl;
    return kBadInput;
  } catch (const std::invalid_argument& e) {
    std::cerr << "atlas walls: " << e.what() << std::endl;
    return kBadInput;
  }
  // The map's notes only: no network is built here.
  for (const std::string& line : NotesOn(arguments.settings, report).lines)
    std::cerr << "atlas walls: " << line << "\n";
  const std::string reading = MapReadingProblem(arguments.settings, report);
  if (!reading.empty()) {
    std::cerr << "atlas walls: " << reading << std::endl;
    return kBadInput;
  }
  return report.wallFileError.empty() ? 0 : kOutputNotWritten;
}

}  // namespace

void AddWallsCommand(CLI::App& app, CommandRun& run) {
  CLI::App* walls = app.add_subcommand(
      "walls", "Trace a map image or ROS map YAML into walls and write them to \"atlas.txt\" in the current directory");
  auto arguments = std::make_shared<WallsArguments>();
  CLI::Option* scale = AddMapOptions(*walls, arguments->settings);
  walls->add_option("--turn-window", arguments->turnWindow, "Chain points on each side of a turn measure")
      ->capture_default_str()
      ->check(kCountAtLeastOne);
  walls->add_option("--corner-cosine", arguments->cornerCosine, "Largest turn cosine that may become a corner")
      ->capture_default_str()
      ->check(kCosine);
  walls->callback([arguments, scale, &run] {
    arguments->settings.scaleGiven = scale->count() > 0;
    run = [arguments] { return RunWalls(*arguments); };
  });
}

}  // namespace atlas
