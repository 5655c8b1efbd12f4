// `atlas network MAP`: runs the activation pipeline on MAP (an image or a map YAML) in the
// current directory, with its console output, the wall file and the debug images (when "Images"
// exists), and optionally writes the reduced network as JSON, in the map YAML's world frame with
// --world-frame.
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pipeline/console_reporter.h"
#include "pipeline/observer_pair.h"
#include "pipeline/replace_file.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tools/build_notes.h"
#include "tools/commands.h"
#include "tools/network_arguments.h"
#include "networkio/network_json.h"
#include "networkio/world_frame.h"
#include "tools/stage_progress.h"

namespace atlas {
namespace {

struct NetworkArguments {
  PipelineSettings settings;
  std::string json;  // empty: no JSON; "-": standard output
  bool worldFrame = false;
  bool progress = false;
};

int WriteJsonFile(const std::vector<AreaRecord>& areas, const std::string& file) {
  std::ostringstream text;
  WriteNetworkJson(areas, text);
  const std::string reason = ReplaceFile(file, text.str(), OtherFiles::kWriteInto);
  if (!reason.empty()) {
    std::cerr << "atlas network: cannot write \"" << file << "\": " << reason << std::endl;
    return kOutputNotWritten;
  }
  return 0;
}

int RunNetwork(const NetworkArguments& arguments) {
  const bool toStandardOutput = arguments.json == "-";
  // With the JSON on standard output, everything the pipeline shows goes to standard error.
  ConsoleReporter console(toStandardOutput ? std::cerr : std::cout, std::cerr, "--scale");
  // Before the run, which may take long, as every command checks its outputs.
  if (!arguments.json.empty() && !toStandardOutput) {
    const std::string reason = UnwritableReason(arguments.json, OtherFiles::kWriteInto);
    if (!reason.empty()) {
      std::cerr << "atlas network: cannot write \"" << arguments.json << "\": " << reason << std::endl;
      return kOutputNotWritten;
    }
  }
  // The converter's asterisks mark its own stages; the progress takes over from the cuts.
  StageProgress progress("atlas network", std::cerr, ChosenProgressLines(arguments.progress), kFirstStageAfterTracing);
  ObserverPair both(console, progress);
  const PipelineResult result =
      BuildSpatialNetwork(WithNotesMeasured(arguments.settings), both, WorkingDirectoryFiles());
  if (result.network) progress.Summarise(result.report);
  if (!result.network) return kBadInput;
  // Its console is the component's, which scripts compare line by line; a person at a terminal
  // also gets the notes and the share kept.
  const bool person = ::isatty(STDERR_FILENO) == 1;
  if (!TellBuildNotes("atlas network", arguments.settings, result.report, std::cerr, !person)) return kBadInput;
  if (person) std::cerr << "atlas network: " << CoverageLine(result.report) << std::endl;
  const int files = result.report.unwrittenFiles > 0 ? kOutputNotWritten : 0;
  if (arguments.json.empty()) return files;
  std::vector<AreaRecord> areas = AreaRecordsOf(*result.network);
  if (arguments.worldFrame) areas = InWorldFrame(WorldFrameOf(result.report.map), std::move(areas));
  if (toStandardOutput) {
    WriteNetworkJson(areas, std::cout);
    std::cout.flush();
    return std::cout ? files : kOutputNotWritten;
  }
  return std::max(files, WriteJsonFile(areas, arguments.json));
}

}  // namespace

void AddNetworkCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "network",
      "Build the spatial network of a map image or ROS map YAML as the component does at activation: prints the "
      "pipeline's progress, writes \"atlas.txt\" here (and the debug images when \"Images\" exists).");
  auto arguments = std::make_shared<NetworkArguments>();
  CLI::Option* scale = AddPipelineOptions(*command, arguments->settings);
  command->add_option("--json", arguments->json,
                      "Write the reduced network as JSON to this file; - for standard output (the progress "
                      "then goes to standard error)");
  AddProgressOption(*command, arguments->progress);
  AddWorldFrameOption(*command, arguments->worldFrame, "Write the JSON's coordinates");
  command->callback([arguments, scale, &run] {
    arguments->settings.scaleGiven = scale->count() > 0;
    run = [arguments] { return RunNetwork(*arguments); };
  });
}

}  // namespace atlas
