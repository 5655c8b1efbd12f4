// `atlas network MAP`: runs the activation pipeline on MAP in the current directory, with its
// console output, the wall file and the debug images (when "Images" exists), and optionally
// writes the reduced network as JSON.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "component/network_pipeline.h"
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

// While it lives, whatever the pipeline writes to standard output goes to standard error, so
// that standard output carries the JSON alone. Both C stdio and std::cout end in the same file
// descriptor, so the descriptor itself is redirected.
class ConsoleToStandardError {
 public:
  ConsoleToStandardError() {
    std::cout.flush();
    std::fflush(stdout);
    saved = ::dup(STDOUT_FILENO);
    if (saved >= 0) ::dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  ~ConsoleToStandardError() {
    std::cout.flush();
    std::fflush(stdout);
    if (saved < 0) return;
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
  }
  ConsoleToStandardError(const ConsoleToStandardError&) = delete;
  ConsoleToStandardError& operator=(const ConsoleToStandardError&) = delete;

 private:
  int saved = -1;
};

int WriteJsonFile(const SubareaList& network, const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) WriteNetworkJson(network, out);
  out.close();
  if (!out) {
    std::cerr << "atlas network: cannot write \"" << file << "\": " << std::strerror(errno) << std::endl;
    return kJsonNotWritten;
  }
  return 0;
}

int RunNetwork(const NetworkArguments& arguments) {
  std::unique_ptr<SubareaList> network;
  std::mutex networkLock;
  const bool toStandardOutput = arguments.json == "-";
  bool built = false;
  {
    std::optional<ConsoleToStandardError> redirect;
    if (toStandardOutput) redirect.emplace();
    built = BuildSpatialNetwork(arguments.settings, network, networkLock);
  }
  if (!built) return kBadInput;
  if (toStandardOutput) {
    WriteNetworkJson(*network, std::cout);
    std::cout.flush();
    return std::cout ? 0 : kJsonNotWritten;
  }
  return arguments.json.empty() ? 0 : WriteJsonFile(*network, arguments.json);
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
