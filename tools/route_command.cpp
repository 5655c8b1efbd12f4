// `atlas route MAP --from X,Y --to X,Y [--shortest] [--json FILE|-]`: builds the spatial network
// of MAP (an image or a map YAML) and prints the route search's answer between two points of the
// y-up map frame, or of the map YAML's world frame with --world-frame. --shortest searches the
// optimal chain instead; --json writes the subareas, the cost and the path a robot of the
// safety radius can follow (route_json.h). Start and goal in one subarea are a route of that
// subarea alone.
#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "paths/navigation_mesh.h"
#include "paths/shortest_path.h"
#include "pipeline/console_reporter.h"
#include "pipeline/observer_pair.h"
#include "pipeline/replace_file.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tools/build_notes.h"
#include "tools/commands.h"
#include "tools/network_arguments.h"
#include "networkio/network_json.h"
#include "networkio/world_frame.h"
#include "tools/route_json.h"
#include "tools/stage_progress.h"

namespace atlas {
namespace {

// Exit status when the network was built but holds no route between the points.
constexpr int kNoRoute = 1;

struct RouteArguments {
  PipelineSettings settings;
  std::string from;
  std::string to;
  bool worldFrame = false;
  bool progress = false;
  bool shortest = false;
  std::string json;  // empty: no JSON; "-": standard output
};

// Why FindRoute gave nothing, from the look-ups it starts with.
std::string NoRouteReason(const SubareaList& network, const Vec2& start, const Vec2& goal) {
  const int s = network.IndexAt(start.x, start.y);
  const int g = network.IndexAt(goal.x, goal.y);
  if (s < 0) return "the start lies in no subarea of the network";
  if (g < 0) return "the goal lies in no subarea of the network";
  return "the goal cannot be reached from the start";
}

// The route search's answer: its chain and cost, and the path pulled through that chain.
RouteAnswer SearchRoute(const SubareaList& network, const NavigationMesh& mesh, const Vec2& start, const Vec2& goal) {
  RouteAnswer answer;
  answer.search = "route";
  const int s = network.IndexAt(start.x, start.y);
  std::vector<int> chain;
  if (s >= 0 && s == network.IndexAt(goal.x, goal.y)) {
    chain.push_back(s);
  } else {
    const Route route = network.FindRoute(start, goal);
    if (route.indexes.empty()) {
      answer.reason = NoRouteReason(network, start, goal);
      return answer;
    }
    chain = route.indexes;
    answer.cost = route.cost;
  }
  for (int position : chain) answer.subareas.push_back(network.Subareas()[position].Id());
  const ShortestPath path = PathSearch(mesh).Follow(chain, start, goal);
  if (path.status == PathStatus::Found) {
    answer.path = path.points;
    answer.length = path.length;
    answer.time = path.time;
    // One subarea: the search had nothing to cost, and the walk is the cost.
    if (chain.size() == 1) answer.cost = path.time;
  } else {
    // The route stands; only the robot cannot follow it.
    answer.routed = true;
    answer.reason = PathStatusText(path.status);
  }
  return answer;
}

RouteAnswer SearchShortest(const NavigationMesh& mesh, const Vec2& start, const Vec2& goal) {
  RouteAnswer answer;
  answer.search = "shortest";
  const ShortestPath path = PathSearch(mesh).Find(start, goal);
  if (path.status != PathStatus::Found) {
    answer.reason = PathStatusText(path.status);
    return answer;
  }
  answer.subareas = path.subareas;
  answer.cost = path.time;
  answer.path = path.points;
  answer.length = path.length;
  answer.time = path.time;
  return answer;
}

void PrintRoute(const RouteAnswer& answer, std::ostream& out) {
  out << "Route:";
  for (int id : answer.subareas) out << ' ' << id;
  out << "\nCost: " << ShortestNumber(answer.cost) << std::endl;
  if (!answer.path.empty())
    out << "Path: " << answer.path.size() << " points, " << ShortestNumber(answer.length) << " m, "
        << ShortestNumber(answer.time) << " s" << std::endl;
}

int WriteJson(const RouteAnswer& answer, const std::string& file) {
  std::ostringstream text;
  WriteRouteJson(answer, text);
  if (file == "-") {
    std::cout << text.str() << std::flush;
    return std::cout ? 0 : kOutputNotWritten;
  }
  const std::string reason = ReplaceFile(file, text.str(), OtherFiles::kWriteInto);
  if (reason.empty()) return 0;
  std::cerr << "atlas route: cannot write \"" << file << "\": " << reason << std::endl;
  return kOutputNotWritten;
}

int RunRoute(const RouteArguments& arguments) {
  Vec2 start;
  Vec2 goal;
  ParsePoint(arguments.from, start);
  ParsePoint(arguments.to, goal);
  const bool jsonOnStandardOutput = arguments.json == "-";
  // Before the run, which may take long, as every command checks its outputs.
  if (!arguments.json.empty() && !jsonOnStandardOutput) {
    const std::string reason = UnwritableReason(arguments.json, OtherFiles::kWriteInto);
    if (!reason.empty()) {
      std::cerr << "atlas route: cannot write \"" << arguments.json << "\": " << reason << std::endl;
      return kOutputNotWritten;
    }
  }
  std::ostream& text = jsonOnStandardOutput ? std::cerr : std::cout;
  ConsoleReporter console(text, std::cerr, "--scale");
  // The converter's asterisks mark its own stages; the progress takes over from the cuts.
  StageProgress progress("atlas route", std::cerr, ChosenProgressLines(arguments.progress), kFirstStageAfterTracing);
  ObserverPair both(console, progress);
  const PipelineResult result =
      BuildSpatialNetwork(WithNotesMeasured(arguments.settings), both, WorkingDirectoryFiles());
  if (result.network) progress.Summarise(result.report);
  if (!result.network) return kBadInput;
  if (!TellBuildNotes("atlas route", arguments.settings, result.report, std::cerr)) return kBadInput;
  const WorldFrame world = WorldFrameOf(result.report.map);
  if (arguments.worldFrame) {
    // The network stays in the map frame; the points come from the world into it.
    start = FromWorld(world, start);
    goal = FromWorld(world, goal);
  }
  const SubareaList& network = *result.network;
  const NavigationMesh mesh = NavigationMesh::Of(network, arguments.settings.safetyRadius);
  RouteAnswer answer = arguments.shortest ? SearchShortest(mesh, start, goal) : SearchRoute(network, mesh, start, goal);
  answer.from = start;
  answer.to = goal;
  if (arguments.worldFrame) {
    answer.from = ToWorld(world, start);
    answer.to = ToWorld(world, goal);
    for (Vec2& p : answer.path) p = ToWorld(world, p);
  }
  const int files = result.report.unwrittenFiles > 0 ? kOutputNotWritten : 0;
  const int status = std::max(files, answer.reason.empty() || answer.routed ? 0 : kNoRoute);
  if (answer.reason.empty() || answer.routed) PrintRoute(answer, text);
  if (answer.routed) {
    text << "No path: " << answer.reason << "." << std::endl;
  } else if (!answer.reason.empty()) {
    text << "No route from " << arguments.from << " to " << arguments.to << ": " << answer.reason << "." << std::endl;
  }
  if (arguments.json.empty()) return status;
  return std::max(status, WriteJson(answer, arguments.json));
}

}  // namespace

void AddRouteCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "route",
      "Build the spatial network of a map image or ROS map YAML and search a route between two points (metres, y "
      "up from the map's bottom-left corner): prints the subarea ids in order, the cost in walking seconds and the "
      "path a robot of the safety radius can follow; exit status 1 when there is no route.");
  auto arguments = std::make_shared<RouteArguments>();
  CLI::Option* scale = AddPipelineOptions(*command, arguments->settings);
  command->add_option("--from", arguments->from, "Start point X,Y")->required()->check(kPointArgument);
  command->add_option("--to", arguments->to, "Goal point X,Y")->required()->check(kPointArgument);
  AddProgressOption(*command, arguments->progress);
  AddWorldFrameOption(*command, arguments->worldFrame, "Take --from and --to, and write the path,");
  command->add_flag("--shortest", arguments->shortest,
                    "Search the chain of subareas of the shortest walk and its path, instead of the route search");
  command->add_option("--json", arguments->json,
                      "Write the subareas, cost and path as JSON to this file; - for standard output (the progress "
                      "then goes to standard error)");
  command->callback([arguments, scale, &run] {
    arguments->settings.scaleGiven = scale->count() > 0;
    run = [arguments] { return RunRoute(*arguments); };
  });
}

}  // namespace atlas
