// `atlas view SOURCE`: pictures of a spatial network (SVG, PNG, HTML page, GeoJSON), from a map
// (the pipeline runs here), a network JSON on its map, or a running component.
#include <cctype>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "tools/build_notes.h"
#include "tools/commands.h"
#include "tools/live_network.h"
#include "tools/network_arguments.h"
#include "tools/number_arguments.h"
#include "tools/service_client.h"
#include "tools/stage_progress.h"
#include "tools/view_outputs.h"
#include "tools/view_routes.h"
#include "tools/view_sources.h"
#include "networkio/world_frame.h"
#include "view/geo_placement.h"

namespace atlas {
namespace {

// ChosenSource derives it from the options given; a new value needs its own case in ViewOfSource,
// or it is handled as a component.
enum class Source { Map, Json, Component };

struct ViewArguments {
  PipelineSettings settings;  // SOURCE is settings.mapFile, or the network JSON when --map is given
  std::string map;            // --map: the map a network JSON lies on
  ServiceClientOptions client;
  std::vector<std::string> routes;
  ViewFiles files;
  bool progress = false;
  bool worldFrame = false;
  std::string geoOrigin;  // empty: the GeoJSON in metres
  // Whether these were given, which decides the source and the radius.
  std::vector<CLI::Option*> componentOptions;
  CLI::Option* scaleOption = nullptr;
  CLI::Option* radiusOption = nullptr;
};

// Counts occurrences on the command line, so --scale typed with its default value is still given,
// which comparing values could not tell.
bool Given(const CLI::Option* option) { return option->count() > 0; }

// Whether `path` ends in .json (any case): a file that is no map, named here without --map.
bool IsJsonPath(const std::string& path) {
  // Searching for both characters keeps a dot in a directory name out: plans.json/floor stops at
  // the slash and has no extension, while plans/floor.JSON gives json.
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return false;
  std::string extension = path.substr(dot + 1);
  // tolower is undefined for negative values other than EOF, which a plain char outside ASCII can
  // be.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "json";
}

// Rules out contradictory options first, so that the later steps can rely on one source. A
// component goes with neither SOURCE, --map nor --scale. Without a component, --map makes SOURCE a
// network JSON whatever its extension, and a .json name without --map is refused rather than tried
// as a map.
Source ChosenSource(const ViewArguments& arguments) {
  bool component = false;
  // Giving --component alone is enough: the component is then looked up in the default name
  // server.
  for (const CLI::Option* option : arguments.componentOptions) component = component || Given(option);
  const bool source = !arguments.settings.mapFile.empty();
  if (component && source) throw ClientError{kBadInput, "give SOURCE or --name-server HOST:PORT / --ior IOR, not both"};
  if (component && !arguments.map.empty()) throw ClientError{kBadInput, "--map: the component serves its own map"};
  if (component && Given(arguments.scaleOption))
    throw ClientError{kBadInput, "--scale: the component's map comes with its own scale"};
  if (component) return Source::Component;
  if (!source)
    throw ClientError{
        kBadInput, "give a SOURCE (a map, or a network JSON with --map FILE) or --name-server HOST:PORT / --ior IOR"};
  if (!arguments.map.empty()) return Source::Json;
  if (IsJsonPath(arguments.settings.mapFile))
    throw ClientError{kBadInput, "\"" + arguments.settings.mapFile +
                                     "\" is read as a network JSON only with --map FILE, the map it lies on"};
  return Source::Map;
}

// The network of a running component; none when it could not be read, which is already told
// (`status` then holds the exit status).
std::optional<ViewedNetwork> ViewOfRunningComponent(const ViewArguments& arguments, int& status) {
  std::optional<LiveNetwork> live;
  // RunServiceCommand destroys the ORB before it returns, so the callback has to take out
  // everything the picture needs. A status of 0 means that the callback ran to its end and live is
  // set.
  status = RunServiceCommand("atlas view", [&](CORBA::ORB_ptr orb) {
    live = FetchLiveNetwork(orb, arguments.client, arguments.settings.maxMapPixels);
    return 0;
  });
  if (status != 0) return std::nullopt;
  // The radius comes from --radius if given, then from the component, then from the default in the
  // settings. A --radius equal to the default still beats the component's own.
  const bool ownRadius = !Given(arguments.radiusOption) && live->robotRadius;
  return ViewOfComponent(*live, ownRadius ? *live->robotRadius : arguments.settings.safetyRadius);
}

std::optional<ViewedNetwork> ViewOfSource(Source source, const ViewArguments& arguments, StageProgress& progress,
                                          int& status) {
  switch (source) {
    case Source::Map:
      return ViewOfMap(arguments.settings, &progress);
    case Source::Json:
      return ViewOfJson(arguments.settings.mapFile, arguments.map, arguments.settings);
    case Source::Component:
      break;
  }
  return ViewOfRunningComponent(arguments, status);
}

// The map frame's pose in the frame the user works in: a map YAML's world frame with
// --world-frame, else the map frame itself.
WorldFrame ChosenFrame(const ViewArguments& arguments, const ViewedNetwork& viewed) {
  if (!arguments.worldFrame) return WorldFrame{};
  if (!viewed.map)
    throw ClientError{kBadInput,
                      "--world-frame: the component's reply carries no origin; view `atlas areas --json` with --map "
                      "FILE, its map YAML"};
  return WorldFrameOf(*viewed.map);
}

GeoPlacement PlacementOf(const ViewArguments& arguments, const WorldFrame& world) {
  GeoPlacement placement{world.x, world.y, world.yaw, arguments.worldFrame, std::nullopt};
  if (!arguments.geoOrigin.empty()) {
    GeoOrigin origin;
    if (ParseGeoOrigin(arguments.geoOrigin, origin)) placement.geographic = origin;
  }
  return placement;
}

// Adds the routes to the scene, their points given in `world`; returns a line on each, to be
// told once the files are written.
std::vector<std::string> AddRoutes(const std::vector<std::string>& routes, const WorldFrame& world,
                                   ViewedNetwork& viewed) {
  std::vector<std::string> lines;
  if (routes.empty()) return lines;
  const NavigationMesh mesh = NavigationMesh::Of(viewed.network, viewed.scene.legend.robotRadius);
  for (const std::string& text : routes) {
    RouteRequest request;
    ParseRouteRequest(text, request);
    request.start = FromWorld(world, request.start);
    request.goal = FromWorld(world, request.goal);
    const PlannedRoute planned = PlanRoute(request, mesh, viewed.scene);
    if (!planned.problem.empty()) throw ClientError{kBadInput, "--route " + text + ": " + planned.problem};
    if (planned.noPath.empty()) {
      lines.push_back("route " + text + ": " + std::to_string(planned.route.subareaIds.size()) + " subareas");
    } else {
      lines.push_back("route " + text + ": no path, " + planned.noPath + "; nothing is drawn");
    }
    viewed.scene.routes.push_back(planned.route);
  }
  return lines;
}

int RunView(const ViewArguments& arguments) {
  try {
    const Source source = ChosenSource(arguments);
    ViewOutputs outputs(arguments.files);
    if (outputs.Empty()) throw ClientError{kBadInput, "give at least one of --svg, --png, --html, --geojson"};
    std::ostream& info = outputs.UsesStandardOutput() ? std::cerr : std::cout;
    int status = kBadInput;
    StageProgress progress("atlas view", std::cerr, ChosenProgress(arguments.progress));
    std::optional<ViewedNetwork> viewed = ViewOfSource(source, arguments, progress, status);
    if (!viewed) return status;
    if (viewed->report) progress.Summarise(*viewed->report);
    if (!viewed->scaleNote.empty()) std::cerr << "atlas view: " << viewed->scaleNote << std::endl;
    const BuildNotes notes = viewed->report ? NotesOn(arguments.settings, *viewed->report) : BuildNotes{};
    if (!notes.failure.empty()) {
      for (const std::string& line : notes.lines) std::cerr << "atlas view: " << line << "\n";
      throw ClientError{kBadInput, notes.failure};
    }
    const WorldFrame world = ChosenFrame(arguments, *viewed);
    const std::vector<std::string> routeLines = AddRoutes(arguments.routes, world, *viewed);
    outputs.Place(PlacementOf(arguments, world));
    outputs.Write(viewed->scene);
    info << "subareas: " << viewed->scene.subareas.size() << "\nlinks: " << viewed->scene.legend.linkCount << "\n";
    for (const std::string& line : routeLines) info << line << "\n";
    if (viewed->report) info << CoverageLine(*viewed->report) << "\n";
    info.flush();
    // After the results, so that a failure before them stays the one line said.
    for (const std::string& line : notes.lines) std::cerr << "atlas view: " << line << "\n";
    return 0;
  } catch (const ClientError& e) {
    std::cerr << "atlas view: " << e.message << std::endl;
    return e.status;
  }
}

const CLI::Validator kGeoOrigin(
    [](std::string& text) -> std::string {
      GeoOrigin origin;
      if (!ParseGeoOrigin(text, origin))
        return "\"" + text +
               "\" is not LAT,LON[,HEADING] (latitude -89.9 to 89.9, longitude -180 to 180, heading -360 to 360 "
               "degrees)";
      return std::string();
    },
    "LAT,LON[,HEADING]");

// Range deduces one type from both bounds, hence 1LL. The lower bound refuses zero and negative
// budgets; the upper one is just the limit of the type.
const CLI::Validator kEmbedBudget = CLI::Range(1LL, std::numeric_limits<long long>::max());

void AddSourceOptions(CLI::App& command, ViewArguments& arguments) {
  PipelineSettings& settings = arguments.settings;
  settings.mapFile.clear();  // no default map: SOURCE or a component
  command.add_option("SOURCE", settings.mapFile,
                     "Map image or ROS map YAML (the network is built here, as `atlas network` builds it), or with "
                     "--map a network JSON written by `atlas network --json` or `atlas areas --json`");
  command.add_option("--map", arguments.map,
                     "The map image or map YAML the network JSON SOURCE lies on, at --scale or the YAML's own");
  AddServiceClientOptions(command, arguments.client);
  for (const char* name : {"--name-server", "--ior", "--component"})
    arguments.componentOptions.push_back(command.get_option(name));
  arguments.scaleOption =
      command
          .add_option("--scale", settings.scale,
                      "Metres per pixel of a map image; a map YAML gives its own resolution, which wins (not with a "
                      "component)")
          ->capture_default_str()
          ->check(kMapScale);
  arguments.radiusOption =
      command
          .add_option("--radius", settings.safetyRadius,
                      "Robot safety radius in metres; links need twice it. With a network JSON or a component it only "
                      "labels the legend (a component's own RobotSafetyRadius when not given)")
          ->capture_default_str()
          ->check(kNonNegativeNumber);
  command
      .add_option("--max-pixels", settings.maxMapPixels,
                  "Refuse a map image of more pixels (width x height) than this, before decoding it, as `atlas "
                  "network` does")
      ->capture_default_str()
      ->check(kPixelCount);
  AddMapReadingOptions(command, settings);
  AddProgressOption(command, arguments.progress);
}

void AddOutputOptions(CLI::App& command, ViewArguments& arguments) {
  ViewFiles& files = arguments.files;
  command.add_option("--svg", files.svg, "Write the picture as SVG (any browser opens it); - for standard output");
  command.add_option("--png", files.png, "Write the picture as PNG; - for standard output");
  command.add_option("--png-scale", files.pngPixelsPerMetre, "Pixels per metre of the PNG")
      ->capture_default_str()
      ->check(kPositiveNumber);
  command.add_option("--html", files.html,
                     "Write a self-contained HTML page to explore the network in a browser; - for standard output");
  command.add_option("--geojson", files.geojson,
                     "Write the network as GeoJSON, in metres of the map frame; - for standard output");
  command
      .add_option("--embed-pixels", files.maxBackdropPixels,
                  "Most pixels of the map image inside the SVG and the HTML page; larger maps are scaled down")
      ->capture_default_str()
      ->check(kEmbedBudget);
  command
      .add_option("--route", arguments.routes,
                  "Draw the shortest path a robot of the radius can follow from X1,Y1 to X2,Y2 (metres, y up from "
                  "the map's bottom-left corner); may be given several times")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check(kRouteArgument);
  AddWorldFrameOption(command, arguments.worldFrame, "Take --route's points and write the GeoJSON");
  command
      .add_option("--geo-origin", arguments.geoOrigin,
                  "Write the GeoJSON in WGS84 longitude and latitude (RFC 7946), with the frame's origin (the map "
                  "frame's, or the world frame's with --world-frame) at LAT,LON and its x axis at the compass "
                  "bearing HEADING (degrees clockwise from north; 90, east, when not given). Without it the "
                  "GeoJSON is in metres, named as a local frame in its \"crs\" member")
      ->check(kGeoOrigin);
  command
      .add_option("--geojson-layer", files.geojsonLayer,
                  "Write only one geometry type to the GeoJSON, for tools that take one type per layer: subareas "
                  "(polygons), links or routes (lines), rooms (polygons) or doors (points); all when not given")
      ->transform(CLI::CheckedTransformer(std::map<std::string, GeoJsonLayer>{{"all", GeoJsonLayer::kAll},
                                                                              {"subareas", GeoJsonLayer::kSubareas},
                                                                              {"links", GeoJsonLayer::kLinks},
                                                                              {"routes", GeoJsonLayer::kRoutes},
                                                                              {"rooms", GeoJsonLayer::kRooms},
                                                                              {"doors", GeoJsonLayer::kDoors}},
                                          CLI::ignore_case));
}

}  // namespace

void AddViewCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "view",
      "Draw the spatial network over its map as SVG, PNG, an HTML page or GeoJSON. From a map (SOURCE) the "
      "network is built here and the picture also shows what it did not keep: the pieces unreachable from the "
      "seed and the borders too narrow to link. From a network JSON (SOURCE with --map FILE), or from a running "
      "component (--name-server HOST:PORT [--component NAME], or --ior IOR), only the kept network is known: no "
      "seed, no dropped pieces, no narrow borders. A --route without a path is reported and drawn as nothing "
      "(exit status 0). Every failure gives one line and leaves no output file: exit status 1 when the component "
      "cannot be reached or read, 2 for anything else.");
  // Shared because the options write into it after this function has returned; the callback, and
  // then the stored run, keep it alive.
  auto arguments = std::make_shared<ViewArguments>();
  AddSourceOptions(*command, *arguments);
  AddOutputOptions(*command, *arguments);
  // Runs once the command is parsed, when the option counts are final. It only stores the work for
  // later; run is held by reference and must outlive the parsing.
  command->callback([arguments, &run] {
    arguments->settings.scaleGiven = Given(arguments->scaleOption);
    run = [arguments] { return RunView(*arguments); };
  });
}

}  // namespace atlas
