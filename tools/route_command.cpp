// `atlas route MAP --from X,Y --to X,Y`: builds the spatial network of MAP (an image or a map
// YAML) and prints the route search's answer between two points of the y-up map frame, or of
// the map YAML's world frame with --world-frame.
#include <iostream>
#include <memory>
#include <string>

#include "pipeline/console_reporter.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tools/commands.h"
#include "tools/network_arguments.h"
#include "tools/network_json.h"
#include "tools/world_frame.h"

namespace atlas {
namespace {

// Exit status when the network was built but holds no route between the points.
constexpr int kNoRoute = 1;

struct RouteArguments {
  PipelineSettings settings;
  std::string from;
  std::string to;
  bool worldFrame = false;
};

// Why FindRoute gave nothing, from the two look-ups it starts with.
std::string NoRouteReason(const SubareaList& network, const Vec2& start, const Vec2& goal) {
  const int s = network.IndexAt(start.x, start.y);
  const int g = network.IndexAt(goal.x, goal.y);
  if (s < 0) return "the start lies in no subarea of the network";
  if (s == g) return "start and goal lie in the same subarea";
  if (g < 0) return "the goal lies in no subarea of the network";
  return "the goal cannot be reached from the start";
}

void PrintRoute(const Route& route) {
  std::cout << "Route:";
  for (int id : route.subareas) std::cout << ' ' << id;
  std::cout << "\nCost: " << ShortestNumber(route.cost) << std::endl;
}

int RunRoute(const RouteArguments& arguments) {
  Vec2 start;
  Vec2 goal;
  ParsePoint(arguments.from, start);
  ParsePoint(arguments.to, goal);
  ConsoleReporter console(std::cout, std::cerr, "--scale");
  const PipelineResult result = BuildSpatialNetwork(arguments.settings, console, WorkingDirectoryFiles());
  if (!result.network) return kBadInput;
  if (arguments.worldFrame) {
    // The network stays in the map frame; the points come from the world into it.
    const WorldFrame world = WorldFrameOf(result.report.map);
    start = FromWorld(world, start);
    goal = FromWorld(world, goal);
  }
  const SubareaList& network = *result.network;
  const Route route = network.FindRoute(start, goal);
  if (route.subareas.empty()) {
    std::cout << "No route from " << arguments.from << " to " << arguments.to << ": "
              << NoRouteReason(network, start, goal) << "." << std::endl;
    return kNoRoute;
  }
  PrintRoute(route);
  return 0;
}

}  // namespace

void AddRouteCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "route",
      "Build the spatial network of a map image or ROS map YAML and search a route between two points (metres, y "
      "up from the map's bottom-left corner): prints the subarea ids in order and the cost in walking seconds; "
      "exit status 1 when there is no route.");
  auto arguments = std::make_shared<RouteArguments>();
  CLI::Option* scale = AddPipelineOptions(*command, arguments->settings);
  command->add_option("--from", arguments->from, "Start point X,Y")->required()->check(kPointArgument);
  command->add_option("--to", arguments->to, "Goal point X,Y")->required()->check(kPointArgument);
  AddWorldFrameOption(*command, arguments->worldFrame, "Take --from and --to");
  command->callback([arguments, scale, &run] {
    arguments->settings.scaleGiven = scale->count() > 0;
    run = [arguments] { return RunRoute(*arguments); };
  });
}

}  // namespace atlas
