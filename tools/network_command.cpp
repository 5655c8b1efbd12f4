// `atlas network MAP`: runs the activation pipeline on MAP in the current directory, with its
// console output, the wall file and the debug images (when "Images" exists), and optionally
// writes the reduced network as JSON.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "pipeline/console_reporter.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tools/commands.h"
#include "tools/network_arguments.h"
#include "tools/network_json.h"

namespace atlas {
namespace {

// Exit status when the network was built but the JSON file could not be written.
constexpr int kJsonNotWritten = 1;

struct NetworkArguments {
  PipelineSettings settings;
  std::string json;  // empty: no JSON; "-": standard output
};

int WriteJsonFile(const std::vector<AreaRecord>& areas, const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) WriteNetworkJson(areas, out);
  out.close();
  if (!out) {
    std::cerr << "atlas network: cannot write \"" << file << "\": " << std::strerror(errno) << std::endl;
    return kJsonNotWritten;
  }
  return 0;
}

int RunNetwork(const NetworkArguments& arguments) {
  const bool toStandardOutput = arguments.json == "-";
  // With the JSON on standard output, everything the pipeline shows goes to standard error.
  ConsoleReporter console(toStandardOutput ? std::cerr : std::cout, std::cerr);
  const PipelineResult result = BuildSpatialNetwork(arguments.settings, console, WorkingDirectoryFiles());
  if (!result.network) return kBadInput;
  if (arguments.json.empty()) return 0;
  const std::vector<AreaRecord> areas = AreaRecordsOf(*result.network);
  if (toStandardOutput) {
    WriteNetworkJson(areas, std::cout);
    std::cout.flush();
    return std::cout ? 0 : kJsonNotWritten;
  }
  return WriteJsonFile(areas, arguments.json);
}

}  // namespace

void AddNetworkCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "network",
      "Build the spatial network of a map image as the component does at activation: prints the pipeline's "
      "progress, writes \"atlas.txt\" here (and the debug images when \"Images\" exists).");
  auto arguments = std::make_shared<NetworkArguments>();
  AddPipelineOptions(*command, arguments->settings);
  command->add_option("--json", arguments->json,
                      "Write the reduced network as JSON to this file; - for standard output (the progress "
                      "then goes to standard error)");
  command->callback([arguments, &run] { run = [arguments] { return RunNetwork(*arguments); }; });
}

}  // namespace atlas
