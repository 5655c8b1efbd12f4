// `atlas building FILE [--json OUT] [--route FLOOR:X,Y FLOOR:X,Y [--shortest]] [--view OUT.html]
// [--name-server HOST:PORT]`: a building's floors joined by its connectors into one network,
// from the floors' saved networks or maps, or live from the AtlasLoaders named for them.
// Prints a summary per floor, writes the joined network as JSON, answers a route across floors
// (as text, or as JSON with --json; with --shortest each floor walked by the shortest path a
// robot of the building's radius can follow) and draws the building on one HTML page.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "building/building_file.h"
#include "building/building_route.h"
#include "tools/building_floors.h"
#include "tools/building_json.h"
#include "tools/building_view.h"
#include "tools/commands.h"
#include "tools/network_arguments.h"
#include "networkio/network_json.h"
#include "tools/number_arguments.h"
#include "tools/output_file.h"
#include "tools/service_client.h"
#include "mapio/map_file.h"

namespace atlas {
namespace {

// Exit status when the building holds no route between the two points.
constexpr int kNoRoute = 1;
// No building file comes near this; a larger one is refused before it is read.
constexpr std::uint64_t kMostBuildingFileBytes = std::uint64_t{1} << 24;

// Filled by the option parser through references to these fields, then read when the command runs,
// so one instance has to live through both.
struct BuildingArguments {
  std::string file;
  std::string json;  // empty: none; "-": standard output
  std::vector<std::string> route;
  bool shortest = false;
  std::string view;
  std::string nameServer;  // empty: offline
  // 2^28 is 268,435,456 pixels, for example an image of 16384 x 16384.
  std::uint64_t maxMapPixels = std::uint64_t{1} << 28;
};

// Both ways of failing, an unreadable file and a malformed plan, leave as ClientError with
// kBadInput, the one type RunOffline catches.
BuildingPlan ReadPlan(const std::string& file) {
  const FileBytes read = ReadMapFileBytes(file, kMostBuildingFileBytes);
  if (!read.failure.empty())
    throw ClientError{kBadInput, "cannot read building file \"" + file + "\": " + read.failure};
  try {
    return ParseBuildingFile(std::string(read.bytes.begin(), read.bytes.end()), file);
  } catch (const BuildingFileError& e) {
    throw ClientError{kBadInput, e.what()};
  }
}

// "FLOOR:X,Y" on a floor of the plan.
FloorPoint ParseFloorPoint(const BuildingPlan& plan, const std::string& text) {
  // The first colon splits the text: "F1:2.5,3" gives floor "F1" and point "2.5,3". A floor id
  // that itself holds a colon can't be addressed this way.
  const std::size_t colon = text.find(':');
  FloorPoint point;
  // The npos test has to come first: npos + 1 wraps to 0, and the whole text would be parsed as a
  // point.
  if (colon == std::string::npos || !ParsePoint(text.substr(colon + 1), point.point))
    throw ClientError{kBadInput, "--route: \"" + text + "\" is not FLOOR:X,Y"};
  // The plan is searched for the id, and a negative index means no such floor. From here on the
  // floor is an index into plan.floors.
  point.floor = FloorIndex(plan, text.substr(0, colon));
  if (point.floor < 0)
    throw ClientError{kBadInput, "--route: \"" + text + "\" names no floor of \"" + plan.file + "\""};
  return point;
}

// building.floors and building.plan.floors are read with the same index, so both must hold the
// floors in plan order.
void PrintSummary(const BuildingNetwork& building) {
  std::cout << "Building: " << building.plan.name << "\n";
  for (std::size_t f = 0; f < building.floors.size(); ++f) {
    const FloorPlan& plan = building.plan.floors[f];
    std::cout << "floor " << plan.id << " (" << plan.name << ", level " << plan.level << "): ";
    // A floor left out of a live reading still gets its line here, so the listing names all floors
    // of the plan.
    if (!building.floors[f].available) {
      std::cout << "not available\n";
      continue;
    }
    // Links are summed over the subareas' own lists, so a link that two subareas both list counts
    // twice.
    std::size_t links = 0;
    for (const Subarea& subarea : building.floors[f].network.Subareas()) links += subarea.links.size();
    std::cout << building.floors[f].network.Subareas().size() << " subareas, " << links << " links";
    const std::optional<RoomPlan>& rooms = building.floors[f].rooms;
    if (rooms) std::cout << ", " << rooms->rooms.size() << " rooms, " << rooms->doors.size() << " doors";
    std::cout << "\n";
  }
  std::cout << "connectors: " << building.plan.connectors.size() << ", crossings: " << building.crossings.size()
            << std::endl;
}

// Legs and connectors alternate: leg i is walked, then connector i leads to leg i + 1. Two legs
// with one connector print as floor, connector, floor.
void PrintRoute(const BuildingNetwork& building, const BuildingRoute& route) {
  for (std::size_t i = 0; i < route.legs.size(); ++i) {
    const FloorLeg& leg = route.legs[i];
    std::cout << "floor " << building.plan.floors[leg.floor].id << ":";
    for (int id : leg.walk.subareas) std::cout << ' ' << id;
    std::cout << " (" << ShortestNumber(leg.walk.cost) << " s)\n";
    // The last leg has no connector after it, so the connector list is shorter than the legs and
    // must not be indexed there.
    if (i >= route.connectors.size()) continue;
    // step.from and step.to index the connector's ends, not the floors; the floor is looked up
    // through the end.
    const ConnectorStep& step = route.connectors[i];
    const ConnectorPlan& connector = building.plan.connectors[step.connector];
    std::cout << ConnectorKindName(connector.kind) << ' ' << connector.id << ": "
              << building.plan.floors[connector.ends[step.from].floor].id << " to "
              << building.plan.floors[connector.ends[step.to].floor].id << " (" << ShortestNumber(step.seconds)
              << " s)\n";
  }
  std::cout << "Cost: " << ShortestNumber(route.cost) << std::endl;
}

FloorSearch FloorSearchOf(const BuildingArguments& arguments) {
  return arguments.shortest ? FloorSearch::Shortest : FloorSearch::Route;
}

// The exit status carries the answer: 1 when the points aren't joined, 0 once a route is printed
// or written. The points are quoted as the user typed them, which is why the arguments are passed
// beside the parsed start and goal.
int AnswerRoute(const BuildingNetwork& building, const BuildingArguments& arguments, const FloorPoint& start,
                const FloorPoint& goal, const BuildingRoute& route, std::optional<OutputFile>& json) {
  if (route.failure != RouteFailure::None) {
    std::cout << "No route from " << arguments.route[0] << " to " << arguments.route[1] << ": "
              << RouteFailureText(route.failure) << "." << std::endl;
    return kNoRoute;
  }
  // With --json the route goes to that output alone and the text form is not printed.
  if (!json) {
    PrintRoute(building, route);
    return 0;
  }
  WriteBuildingRouteJson(building, start, goal, route, FloorSearchOf(arguments), json->Stream());
  json->Finish();
  return 0;
}

// Shared by both ways of running: a null orb reads the floors from files, any other fetches them
// from the name server. Failures leave as exceptions, and the return value is the exit status.
int RunBuilding(CORBA::ORB_ptr orb, const BuildingArguments& arguments) {
  const BuildingPlan plan = ReadPlan(arguments.file);
  std::optional<FloorPoint> start;
  std::optional<FloorPoint> goal;
  // The route's points are checked against the plan before any floor is read or built, so a
  // mistyped floor id is told without waiting for that work. --route takes exactly two values, so
  // a non-empty list has both.
  if (!arguments.route.empty()) {
    start = ParseFloorPoint(plan, arguments.route[0]);
    goal = ParseFloorPoint(plan, arguments.route[1]);
  }
  // Both outputs are constructed before the floors are read, so whatever their constructor throws
  // comes before the long work.
  std::optional<OutputFile> json;
  if (!arguments.json.empty()) json.emplace(arguments.json);
  std::optional<OutputFile> view;
  if (!arguments.view.empty()) view.emplace(arguments.view);

  // Map images are asked for only when a page is to be drawn.
  const FloorReading reading{view.has_value(), arguments.maxMapPixels};
  const BuildingFloors floors =
      orb == nullptr ? ReadFloors(plan, reading) : FetchFloors(orb, arguments.nameServer, plan, reading);
  // Floors left out are told on standard error and the command goes on with the rest, which keeps
  // standard output free for JSON.
  for (const std::string& line : floors.missing) std::cerr << "atlas building: " << line << std::endl;
  // One entry per plan floor, empty for a floor left out, so the index still matches the plan when
  // the JSON is written.
  std::vector<std::vector<AreaRecord>> areas;
  for (const FloorSource& source : floors.floors) areas.push_back(source.areas);
  BuildingNetwork building;
  // Joining can still reject the building file once the floors are known. The error is converted
  // because RunOffline catches ClientError and nothing else.
  try {
    building = JoinFloors(plan, FloorInputs(floors));
  } catch (const BuildingFileError& e) {
    throw ClientError{kBadInput, e.what()};
  }

  std::optional<BuildingRoute> route;
  // start and goal are set together, so testing start covers both.
  if (start) route = BuildingRouter(building, FloorSearchOf(arguments)).Route(*start, *goal);
  // The page is written before the route is answered, so it exists even when the route fails and
  // the command ends with status 1.
  if (view) {
    view->Stream() << BuildingViewPage(building, floors, route ? &*route : nullptr);
    view->Finish();
  }
  if (route) return AnswerRoute(building, arguments, *start, *goal, *route, json);
  // The summary would corrupt JSON sent to standard output, so it is left out for "--json -" and
  // kept when the JSON goes to a file.
  if (!json || !json->IsStandardOutput()) PrintSummary(building);
  if (json) {
    WriteBuildingJson(building, areas, floors.missing, json->Stream());
    json->Finish();
  }
  return 0;
}

// Offline failures are ClientErrors too, told as the live ones are.
int RunOffline(const BuildingArguments& arguments) {
  try {
    return RunBuilding(nullptr, arguments);
  } catch (const ClientError& e) {
    std::cerr << "atlas building: " << e.message << std::endl;
    return e.status;
  }
}

}  // namespace

// Parsing only records what to do: the callback stores a function in `run`, and main calls it
// after parse has returned, outside the handler for parse errors. The arguments are held by a
// shared_ptr because the parser writes into them after this function has ended and the stored
// function reads them later still.
void AddBuildingCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "building",
      "Join a building's floors by its stairs, lifts, ramps and doors (a building file, docs/building.md) into one "
      "network: a summary per floor, the network as JSON, routes across floors, one HTML page of every floor; the "
      "floors from their saved networks or maps, or from their running AtlasLoaders with --name-server.");
  auto arguments = std::make_shared<BuildingArguments>();
  command->add_option("FILE", arguments->file, "The building file (YAML)")->required();
  command->add_option("--json", arguments->json,
                      "Write the joined network (with --route: the route) as JSON to this file; - for standard "
                      "output");
  // The option is kept so that --shortest can require it below; --shortest without --route is then
  // a parse error.
  CLI::Option* route =
      command->add_option("--route", arguments->route, "A route from FLOOR:X,Y to FLOOR:X,Y (the floors' map frames)")
          ->expected(2);
  command
      ->add_flag("--shortest", arguments->shortest,
                 "Walk each floor of the route by the shortest path a robot of the building's radius can follow, "
                 "instead of the floor's route search")
      ->needs(route);
  command->add_option("--view", arguments->view, "Write one self-contained HTML page of every floor (and the route)");
  command->add_option("--name-server", arguments->nameServer,
                      "Read each floor's network from the AtlasLoader named for it in this name server (HOST:PORT)");
  command
      ->add_option("--max-pixels", arguments->maxMapPixels,
                   "Refuse a floor's map image of more pixels (width x height) than this, before decoding it")
      ->capture_default_str()
      ->check(kPixelCount);
  command->callback([arguments, &run] {
    run = [arguments] {
      // An empty --name-server selects the offline path, where no ORB is created by this command.
      if (arguments->nameServer.empty()) return RunOffline(*arguments);
      return RunServiceCommand("atlas building",
                               [arguments](CORBA::ORB_ptr orb) { return RunBuilding(orb, *arguments); });
    };
  });
}

}  // namespace atlas
