// Atlas as a library: from a map to its spatial network in one call, and the network JSON.
//
// BuildNetwork runs the very pipeline the component runs at activation (pipeline/), on a map
// image or ROS map YAML file or on grey pixels already in memory, with the component's settings,
// and returns the reduced network with a report. Nothing is printed and no file is written; a
// map or a setting that cannot be used throws atlas::Error, whose what() is the one line
// `atlas network` prints for it.
//
// Coordinates are metres from the map image's bottom-left corner, y up, as the component serves
// them; with `worldFrame` a map YAML's origin is applied (see networkio/world_frame.h). The
// network's `areas` are what the network JSON holds, byte for byte what `atlas network --json`
// writes; its route search takes points in the same frame. Its `rooms` are the building's rooms
// and doors the pipeline found beside the network, in the same frame as the areas.
//
//   atlas::BuildOptions options;
//   options.radius = 0.3;
//   const atlas::SpatialNetwork built = atlas::BuildNetwork("maps/floor.yaml", options);
//   const atlas::RouteQuery route = atlas::FindRoute(built, {1.0, 2.0}, {30.0, 4.5});
//   atlas::SaveNetworkJson(built, "network.json");
//
// The shortest path a robot of the build's radius can follow, and the navigation queries, run
// on a Navigation made once from the network and kept by the caller (building it costs a few
// to tens of milliseconds, which a build that needs no path does not pay):
//
//   const atlas::Navigation navigation = atlas::NavigationOf(built);
//   const atlas::ShortestPathQuery path = atlas::FindShortestPath(navigation, {1.0, 2.0}, {30.0, 4.5});
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/vec2.h"
#include "network/area_records.h"
#include "network/subarea_list.h"
#include "paths/navigation_mesh.h"
#include "paths/shortest_path.h"
#include "networkio/world_frame.h"
#include "pipeline/parameter_defaults.h"
#include "pipeline/spatial_network_pipeline.h"
#include "mapio/map_metadata.h"
#include "rooms/room_plan.h"

namespace atlas {

// A map, a setting or a network file that cannot be used; what() is one line naming it.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The component's settings for one build.
struct BuildOptions {
  double scale = kDefaultInputMapScale;            // metres per pixel of an image; a map YAML's resolution replaces it
  double radius = kDefaultRobotSafetyRadius;       // metres; links need borders at least twice as long
  std::uint64_t maxPixels = kDefaultMaxMapPixels;  // a map file of more pixels is refused before decoding
  bool worldFrame = false;                         // coordinates in a map YAML's world frame (no change for an image)
};

// Grey pixels of a map held by the caller, row 0 at the top of the map, in this project's
// convention: 20 or less is free space. The pixels are copied; the caller keeps them.
struct GreyPixels {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t rowBytes = 0;  // from one row's start to the next's; 0: `width`
};

// What a build did.
struct BuildReport {
  int wallCount = 0;
  int generatedCount = 0;  // subareas before the reduction to the part reachable from the seed
  int keptCount = 0;
  double keptShare = 0.0;   // keptCount / generatedCount; 0 when none were generated
  int roomCount = 0;        // the building's rooms (corridors among them), whatever the radius
  int doorCount = 0;        // the doors between them
  Vec2 seed;                // the map's most open point, where the reduction starts, in the network's frame
  double scale = 0.0;       // metres per pixel used
  double radius = 0.0;      // the robot's safety radius the links were made for
  MapMetadata map;          // a map YAML's resolution, origin, mode and image; for an image, nothing
  std::string scaleNote;    // a map YAML replaced a different options.scale, in `atlas network`'s words
  double totalMs = 0.0;     // the whole build
  PipelineReport pipeline;  // stage times and counts
};

// A spatial network with its route search.
struct SpatialNetwork {
  std::vector<AreaRecord> areas;  // as the network JSON holds them, in the frame asked for
  SubareaList subareas;           // the same network where the route search runs (the map frame)
  WorldFrame frame;               // from the frame of `subareas` to that of `areas`
  BuildReport report;             // all zero for a network read from a file
  // The rooms and doors, in the frame of `areas`: every subarea lies in one room (`rooms.RoomOf(id)`);
  // a room's `pieces` and `roomOfPiece` number the decomposition's pieces. None for a network read from a file.
  RoomPlan rooms;
};

// The network of the map image or map YAML `mapFile`.
[[nodiscard]] SpatialNetwork BuildNetwork(const std::string& mapFile, const BuildOptions& options = {});
// The network of a map in memory, at `options.scale`; `name` stands for it in error texts.
[[nodiscard]] SpatialNetwork BuildNetwork(const GreyPixels& map, const BuildOptions& options = {},
                                          const std::string& name = "grey pixels");

// A route from `start` to `goal` (in the frame of the network's areas): the subareas passed,
// start's first, the cost in walking seconds and the points from start through the middle of
// each border crossed to goal. No subareas when there is no route (`problem` says why); start
// and goal in one subarea give that subarea alone and the straight line.
struct RouteQuery {
  std::vector<int> subareaIds;
  double cost = 0.0;
  std::vector<Vec2> points;
  std::string problem;  // empty when there is a route
};
[[nodiscard]] RouteQuery FindRoute(const SpatialNetwork& network, const Vec2& start, const Vec2& goal);

// The id of the subarea holding `point` (frame of the areas), -1 when none does.
[[nodiscard]] int SubareaIdAt(const SpatialNetwork& network, const Vec2& point);

// The network prepared for the shortest paths and the navigation queries of a robot of one
// radius: its NavigationMesh (in the frame of `subareas`) and the frame the answers are given
// in (that of `areas`). A value, only read once made: any number of threads may query one.
struct Navigation {
  NavigationMesh mesh;
  WorldFrame frame;
};
// For the radius the network was built for (0, a point, for a network read from a file).
[[nodiscard]] Navigation NavigationOf(const SpatialNetwork& network);
// For a robot of `radius` metres.
[[nodiscard]] Navigation NavigationOf(const SpatialNetwork& network, double radius);

// The shortest path from `start` to `goal` (frame of the areas) a robot of the navigation's
// radius can follow, as `atlas route --shortest` finds it: the subareas it runs through, the
// start's first, and its waypoints from start to goal. Without a path `status` says why and
// `problem` is its line; the rest is empty.
struct ShortestPathQuery {
  PathStatus status = PathStatus::NoPath;
  std::string problem;  // empty when a path was found
  std::vector<int> subareaIds;
  std::vector<Vec2> points;
  double length = 0.0;  // metres
  double time = 0.0;    // walking seconds at each subarea's speed
};
[[nodiscard]] ShortestPathQuery FindShortestPath(const Navigation& navigation, const Vec2& start, const Vec2& goal);

// The id of the subarea holding `point` (frame of the areas), -1 when none does: the network's
// own rule, as SubareaIdAt(network, point).
[[nodiscard]] int SubareaIdAt(const Navigation& navigation, const Vec2& point);

// The point of the network nearest to a point: the point itself inside, else the nearest wall point.
struct NearestPoint {
  int subareaId = -1;  // a subarea holding `point`; -1 when the network is empty
  Vec2 point;          // frame of the areas
  double distance = 0.0;  // metres from the point asked about; 0 inside
};
[[nodiscard]] NearestPoint NearestPointOf(const Navigation& navigation, const Vec2& point);

// Metres from `point` to the nearest wall of the network; infinite when it has none.
[[nodiscard]] double WallDistanceAt(const Navigation& navigation, const Vec2& point);

// How far a straight line from `origin` towards `direction` (any length but zero, frame of the
// areas) gets, up to `length` metres, before it leaves the network.
struct RayQuery {
  bool inside = false;    // false: the origin lies in no subarea, and the ray goes nowhere
  double distance = 0.0;  // metres travelled
  Vec2 end;               // frame of the areas
  bool hitWall = false;   // stopped at a wall before its length
};
[[nodiscard]] RayQuery CastRay(const Navigation& navigation, const Vec2& origin, const Vec2& direction,
                               double length);

// The network JSON of `network`, as `atlas network --json` writes it.
[[nodiscard]] std::string NetworkJson(const SpatialNetwork& network);
// Writes it whole into `file` (replacing it only once written); throws Error naming the file.
void SaveNetworkJson(const SpatialNetwork& network, const std::string& file);
// A network from its JSON text; `name` stands for the text in the error. The areas are read as
// they are, in whatever frame they were written, and the route search runs in that frame.
[[nodiscard]] SpatialNetwork ParseNetworkJson(const std::string& text, const std::string& name = "text");
// The same from a file.
[[nodiscard]] SpatialNetwork LoadNetworkJson(const std::string& file);

}  // namespace atlas
