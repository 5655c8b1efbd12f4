/*
 * Turns a map, given as a file or as grey pixels, into a SpatialNetwork and answers route, path,
 * nearest-point, wall and ray questions on it. Both BuildNetwork overloads go through Build, which
 * times the pipeline run and passes its result, with what the recorder caught, to NetworkOf. A
 * network keeps its subareas in the map frame, where the searches run, and its areas in the frame
 * asked for. Queries therefore take points in through FromWorld and give them back through
 * ToWorld. Networks read from JSON skip the pipeline and keep a default frame and report.
 */
#include "atlas/atlas.h"

#include <chrono>
#include <sstream>
#include <utility>

#include "atlas/detail/grey_image.h"
#include "atlas/detail/world_rooms.h"
#include "networkio/network_json.h"
#include "networkio/network_json_reader.h"
#include "paths/navigation_queries.h"
#include "pipeline/console_reporter.h"
#include "pipeline/replace_file.h"

namespace atlas {

namespace {

// The line `atlas` ends a failed run with, without the blank line before it.
std::string FailureLine(const PipelineError& error) {
  std::ostringstream unused;
  std::ostringstream text;
  ConsoleReporter(unused, text).PipelineFailed(error);
  std::string line = text.str();
  // Text that is empty or holds nothing but newlines has no first position and is returned as it
  // is, which keeps substr from being called with npos.
  const std::size_t first = line.find_first_not_of('\n');
  const std::size_t last = line.find_last_not_of('\n');
  return first == std::string::npos ? line : line.substr(first, last - first + 1);
}

// What a library call keeps of what the pipeline shows: the seed and the scale note. It prints nothing.
class BuildRecorder : public PipelineObserver {
 public:
  void ScaleIgnored(double givenScale, const std::string& mapFile, double resolution) override {
    std::ostringstream unused;
    std::ostringstream text;
    ConsoleReporter(unused, text, "scale").ScaleIgnored(givenScale, mapFile, resolution);
    scaleNote = text.str();
    if (!scaleNote.empty() && scaleNote.back() == '\n') scaleNote.pop_back();
  }
  void NetworkGenerated(const ConvexDecomposition& /*decomposition*/, const SubareaSequence& /*generated*/,
                        const Vec2& mostOpenPoint) override {
    // Still in the map frame here; NetworkOf converts it once the network's frame is known.
    seed = mostOpenPoint;
  }

  std::string scaleNote;
  Vec2 seed;
};

PipelineSettings SettingsOf(const std::string& mapName, const BuildOptions& options) {
  PipelineSettings settings;
  settings.mapFile = mapName;
  settings.scale = options.scale;
  settings.safetyRadius = options.radius;
  settings.maxMapPixels = options.maxPixels;
  // A library caller always states the scale, so a map YAML replacing a different one is noted.
  settings.scaleGiven = true;
  return settings;
}

// A result without a network must carry an error, since that error's line becomes the exception.
SpatialNetwork NetworkOf(PipelineResult result, const BuildRecorder& recorder, const BuildOptions& options,
                         double totalMs) {
  if (!result.network) throw Error(FailureLine(*result.error));
  SpatialNetwork built;
  built.frame = options.worldFrame ? WorldFrameOf(result.report.map) : WorldFrame{};
  built.subareas = std::move(*result.network);
  // The records are made from the subareas first, and only the records and rooms are moved to the
  // world frame below. The subareas must stay in the map frame, because FindRoute and SubareaIdAt
  // convert their points back with FromWorld before looking them up.
  built.areas = AreaRecordsOf(built.subareas);
  built.rooms = std::move(result.rooms);
  if (options.worldFrame) {
    built.areas = InWorldFrame(built.frame, std::move(built.areas));
    built.rooms = detail::InWorldFrame(built.frame, std::move(built.rooms));
  }
  BuildReport& report = built.report;
  report.wallCount = result.report.wallCount;
  report.generatedCount = result.report.generatedCount;
  report.keptCount = result.report.keptCount;
  // The cast keeps the division from truncating: 150 kept of 200 generated gives 0.75 rather than
  // 0. With none generated the test avoids dividing by zero.
  report.keptShare = report.generatedCount > 0 ? static_cast<double>(report.keptCount) / report.generatedCount : 0.0;
  report.roomCount = result.report.roomCount;
  report.doorCount = result.report.doorCount;
  report.seed = ToWorld(built.frame, recorder.seed);
  report.scale = result.report.scale;
  report.radius = options.radius;
  report.map = result.report.map;
  report.scaleNote = recorder.scaleNote;
  report.totalMs = totalMs;
  // Moved out last, because the lines above still read the counts, the scale and the map from it.
  report.pipeline = std::move(result.report);
  return built;
}

// Calls `run` exactly once, which the grey pixel overload relies on: its lambda moves the image
// out, so a second call would find it gone. The time covers the run alone, not the conversion in
// NetworkOf.
template <typename Run>
SpatialNetwork Build(const Run& run, const BuildOptions& options) {
  const auto begin = std::chrono::steady_clock::now();
  BuildRecorder recorder;
  PipelineResult result = run(recorder);
  const double totalMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  return NetworkOf(std::move(result), recorder, options, totalMs);
}

}  // namespace

SpatialNetwork BuildNetwork(const std::string& mapFile, const BuildOptions& options) {
  return Build(
      [&](PipelineObserver& observer) { return BuildSpatialNetwork(SettingsOf(mapFile, options), observer, {}); },
      options);
}

SpatialNetwork BuildNetwork(const GreyPixels& map, const BuildOptions& options, const std::string& name) {
  LoadedMap loaded;
  // Checked and copied before Build starts its clock, so unusable pixels throw without a pipeline
  // run.
  loaded.grey = detail::GreyImageOf(map, name);
  return Build(
      [&](PipelineObserver& observer) {
        return BuildSpatialNetwork(std::move(loaded), SettingsOf(name, options), observer, {});
      },
      options);
}

RouteQuery FindRoute(const SpatialNetwork& network, const Vec2& start, const Vec2& goal) {
  const Vec2 from = FromWorld(network.frame, start);
  const Vec2 to = FromWorld(network.frame, goal);
  const SubareaList& subareas = network.subareas;
  // IndexAt gives a position in the list, negative when no subarea holds the point; the answer
  // needs ids, so positions are translated through Id() below.
  const int s = subareas.IndexAt(from.x, from.y);
  const int g = subareas.IndexAt(to.x, to.y);
  RouteQuery query;
  if (s < 0) query.problem = "the start lies in no subarea of the network";
  // Tested only when the start was found, so with both points outside the problem names the start.
  if (s >= 0 && g < 0) query.problem = "the goal lies in no subarea of the network";
  if (!query.problem.empty()) return query;
  query.points.push_back(start);
  // No border is crossed within one subarea, so the cost stays 0 and the points are just start and
  // goal.
  if (s == g) {
    query.subareaIds.push_back(subareas.Subareas()[s].Id());
    query.points.push_back(goal);
    return query;
  }
  const Route route = subareas.FindRoute(from, to);
  if (route.subareas.empty()) {
    query.problem = "the goal cannot be reached from the start";
    // Takes back the start pushed above: a query without a route must have no points, which is how
    // the pictures know to leave it out.
    query.points.clear();
    return query;
  }
  query.cost = route.cost;
  // `indexes` and `subareas` of the route run in parallel: the first picks the subarea from the
  // list, the second names the next one to Border. Three subareas give the start, two border
  // midpoints and the goal, so four points; the last subarea has no next one to read.
  for (std::size_t i = 0; i < route.indexes.size(); ++i) {
    const Subarea& here = subareas.Subareas()[route.indexes[i]];
    query.subareaIds.push_back(here.Id());
    if (i + 1 < route.indexes.size())
      query.points.push_back(ToWorld(network.frame, here.Border(route.subareas[i + 1]).Midpoint()));
  }
  query.points.push_back(goal);
  return query;
}

int SubareaIdAt(const SpatialNetwork& network, const Vec2& point) {
  const Vec2 p = FromWorld(network.frame, point);
  return network.subareas.IdAt(p.x, p.y);
}

Navigation NavigationOf(const SpatialNetwork& network) { return NavigationOf(network, network.report.radius); }

Navigation NavigationOf(const SpatialNetwork& network, double radius) {
  // The mesh is built from the map frame subareas, and the frame is kept beside it so that each
  // query can convert its points without the network.
  return {NavigationMesh::Of(network.subareas, radius), network.frame};
}

ShortestPathQuery FindShortestPath(const Navigation& navigation, const Vec2& start, const Vec2& goal) {
  const ShortestPath path =
      PathSearch(navigation.mesh).Find(FromWorld(navigation.frame, start), FromWorld(navigation.frame, goal));
  ShortestPathQuery query;
  query.status = path.status;
  // Status and problem are filled before the early return, so a failed search still says why while
  // the ids, points and lengths keep their defaults.
  query.problem = PathStatusText(path.status);
  if (path.status != PathStatus::Found) return query;
  query.subareaIds = path.subareas;
  for (const Vec2& p : path.points) query.points.push_back(ToWorld(navigation.frame, p));
  query.length = path.length;
  query.time = path.time;
  return query;
}

int SubareaIdAt(const Navigation& navigation, const Vec2& point) {
  const int at = SubareaContaining(navigation.mesh, FromWorld(navigation.frame, point));
  // `at` is a position in the mesh's network, not an id, and must not be returned itself.
  return at < 0 ? -1 : navigation.mesh.Network().Subareas()[at].Id();
}

NearestPoint NearestPointOf(const Navigation& navigation, const Vec2& point) {
  const NetworkPoint nearest = NearestNetworkPoint(navigation.mesh, FromWorld(navigation.frame, point));
  NearestPoint answer;
  // Without a nearest subarea the id keeps its default of -1.
  if (nearest.subarea >= 0) answer.subareaId = navigation.mesh.Network().Subareas()[nearest.subarea].Id();
  answer.point = ToWorld(navigation.frame, nearest.point);
  answer.distance = nearest.distance;
  return answer;
}

double WallDistanceAt(const Navigation& navigation, const Vec2& point) {
  return DistanceToWall(navigation.mesh, FromWorld(navigation.frame, point));
}

RayQuery CastRay(const Navigation& navigation, const Vec2& origin, const Vec2& direction, double length) {
  // A direction turns with the frame but is not moved by its origin.
  const Vec2 turned = FromWorld(navigation.frame, direction) - FromWorld(navigation.frame, Vec2(0, 0));
  // Subtracting the converted zero point cancels the shift. With an unturned frame whose origin is
  // (10, 5), direction (1, 0) converts to (-9, -5) and zero to (-10, -5), which leaves (1, 0).
  const RayResult ray = Raycast(navigation.mesh, FromWorld(navigation.frame, origin), turned, length);
  return {ray.inside, ray.distance, ToWorld(navigation.frame, ray.end), ray.hitWall};
}

std::string NetworkJson(const SpatialNetwork& network) {
  std::ostringstream text;
  WriteNetworkJson(network.areas, text);
  return text.str();
}

void SaveNetworkJson(const SpatialNetwork& network, const std::string& file) {
  // ReplaceFile reports failure through its return value, with an empty string for success, so it
  // has to be turned into an exception here.
  const std::string reason = ReplaceFile(file, NetworkJson(network));
  if (!reason.empty()) throw Error("cannot write network JSON \"" + file + "\": " + reason);
}

namespace {

SpatialNetwork NetworkOfReading(NetworkJsonReading reading) {
  if (!reading.problem.empty()) throw Error(reading.problem);
  SpatialNetwork network;
  // Must come before the next line, which moves the records out of the reading.
  network.subareas = NetworkOfRecords(reading.areas);
  network.areas = std::move(reading.areas);
  return network;
}

}  // namespace

SpatialNetwork ParseNetworkJson(const std::string& text, const std::string& name) {
  NetworkJsonReading reading = ReadNetworkJson(text);
  // The name is added only for text; LoadNetworkJson passes on the problem from
  // ReadNetworkJsonFile unchanged.
  if (!reading.problem.empty()) reading.problem = "cannot read network JSON " + name + ": " + reading.problem;
  return NetworkOfReading(std::move(reading));
}

SpatialNetwork LoadNetworkJson(const std::string& file) { return NetworkOfReading(ReadNetworkJsonFile(file)); }

}  // namespace atlas
