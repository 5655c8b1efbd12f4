// `atlas rooms MAP [--scale S] [--radius R] [--labels FILE.png] [--json FILE]`: the rooms and
// doors of a map as the component finds them at activation, and
// `atlas rooms --name-server HOST:PORT [--json FILE]`: those a running AtlasLoader serves on its
// "RoomService" port. Prints the counts of rooms, corridors and doors; writes the rooms as JSON
// (rooms_json.h) and, from a map, a 16-bit label image (rooms/room_labels.h). Every file is
// written whole once everything is known, so a failure leaves no file half-written.
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline/console_reporter.h"
#include "pipeline/replace_file.h"
#include "pipeline/spatial_network_pipeline.h"
#include "rooms/room_labels.h"
#include "tools/commands.h"
#include "tools/network_arguments.h"
#include "tools/output_file.h"
#include "tools/room_client.h"
#include "tools/rooms_json.h"
#include "tools/service_client.h"
#include "mapio/image_codecs.h"

namespace atlas {
namespace {

struct RoomsArguments {
  PipelineSettings settings;
  ServiceClientOptions client;
  std::string labels;  // empty: no label image
  std::string json;    // empty: no JSON; "-": standard output
};

// The pipeline's console texts that matter to someone asking for rooms: a scale the map YAML
// overrides and why a run failed; its progress is left out.
class RoomsConsole : public PipelineObserver {
 public:
  RoomsConsole() : console(quiet, std::cerr, "--scale") {}
  void ScaleIgnored(double givenScale, const std::string& mapFile, double resolution) override {
    console.ScaleIgnored(givenScale, mapFile, resolution);
  }
  void PipelineFailed(const PipelineError& error) override { console.PipelineFailed(error); }

 private:
  std::ostream quiet{nullptr};
  ConsoleReporter console;
};

void PrintSummary(const RoomPlan& plan, std::ostream& out) {
  int corridors = 0;
  for (const Room& room : plan.rooms) corridors += room.kind == RoomKind::kCorridor ? 1 : 0;
  out << "rooms: " << plan.rooms.size() << " (" << corridors << " corridors)\n"
      << "doors: " << plan.doors.size() << std::endl;
}

// Writes `bytes` to `file` whole; false, with one line on standard error, when it cannot.
bool WriteWhole(const std::string& file, const std::string& bytes) {
  const std::string reason = ReplaceFile(file, bytes);
  if (reason.empty()) return true;
  std::cerr << "atlas rooms: cannot write \"" << file << "\": " << reason << std::endl;
  return false;
}

std::string LabelImage(const RoomPlan& plan, const PipelineReport& report) {
  const cv::Mat labels = RoomLabels(plan, cv::Size(report.mapColumns, report.mapRows), report.scale);
  std::vector<std::uint8_t> png;
  if (!EncodePng(labels, png)) return {};
  return std::string(png.begin(), png.end());
}

int RunLocal(const RoomsArguments& arguments) {
  const bool toStandardOutput = arguments.json == "-";
  RoomsConsole console;
  const PipelineResult result = BuildSpatialNetwork(arguments.settings, console, StageFiles{});
  if (!result.network) return kBadInput;
  if (!toStandardOutput) PrintSummary(result.rooms, std::cout);
  bool written = true;
  if (!arguments.labels.empty()) {
    std::string png;
    try {
      png = LabelImage(result.rooms, result.report);
    } catch (const std::exception& e) {
      std::cerr << "atlas rooms: cannot encode \"" << arguments.labels << "\": " << e.what() << std::endl;
      return kOutputNotWritten;
    }
    if (png.empty()) {
      std::cerr << "atlas rooms: cannot encode \"" << arguments.labels << "\" as PNG" << std::endl;
      return kOutputNotWritten;
    }
    written = WriteWhole(arguments.labels, png);
  }
  if (arguments.json.empty()) return written ? 0 : kOutputNotWritten;
  std::ostringstream text;
  WriteRoomsJson(result.rooms, text);
  if (toStandardOutput) {
    std::cout << text.str();
    std::cout.flush();
    return std::cout && written ? 0 : kOutputNotWritten;
  }
  return WriteWhole(arguments.json, text.str()) && written ? 0 : kOutputNotWritten;
}

int RunServed(CORBA::ORB_ptr orb, const RoomsArguments& arguments) {
  std::optional<OutputFile> json;
  if (!arguments.json.empty()) json.emplace(arguments.json);
  const RoomPlan plan = RequestRooms(orb, arguments.client);
  if (!json || !json->IsStandardOutput()) PrintSummary(plan, std::cout);
  if (json) {
    WriteRoomsJson(plan, json->Stream());
    json->Finish();
  }
  return 0;
}

}  // namespace

void AddRoomsCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "rooms",
      "Find the rooms and doors of a map image or ROS map YAML as the component does at activation, or read "
      "them from a running AtlasLoader's \"RoomService\" port (--name-server or --ior).");
  auto arguments = std::make_shared<RoomsArguments>();
  CLI::Option* scale = AddPipelineOptions(*command, arguments->settings);
  CLI::Option* map = command->get_option("MAP");
  map->required(false);
  AddServiceClientOptions(*command, arguments->client);
  CLI::Option* nameServer = command->get_option("--name-server");
  CLI::Option* ior = command->get_option("--ior");
  CLI::Option* labels = command->add_option(
      "--labels", arguments->labels,
      "Write a 16-bit grey PNG of the map's size: each pixel the number of its room (1 to N), 0 in none");
  command->add_option("--json", arguments->json,
                      "Write the rooms and doors as JSON to this file; - for standard output");
  map->excludes(nameServer)->excludes(ior);
  labels->needs(map);
  command->callback([arguments, scale, map, &run] {
    arguments->settings.scaleGiven = scale->count() > 0;
    if (map->count() > 0) {
      run = [arguments] { return RunLocal(*arguments); };
      return;
    }
    run = [arguments] {
      return RunServiceCommand("atlas rooms", [arguments](CORBA::ORB_ptr orb) { return RunServed(orb, *arguments); });
    };
  });
}

}  // namespace atlas
