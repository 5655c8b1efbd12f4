// BuildSpatialNetwork: from a map image or map YAML to the reduced spatial network, the one
// pipeline behind the component's activation, `atlas network` and `atlas route`.
//
// In order: the map read once (LoadMap, within the settings' pixel limit, after the observer is
// told the conversion started), its scale chosen (a map YAML's resolution wins, see
// map_scale.h), the map converter (walls in the image frame and the `freeSpace` image), the wall
// file, the walls into the y-up map frame, the convex decomposition (with its debug images),
// the subareas linked across borders at least twice the safety radius long, and the reduction
// to the part reachable from the map's most open point, and the rooms and doors of the
// decomposition (found on the free space beside the decomposition, see rooms/find_rooms.h). What it shows goes to the observer; the
// files it leaves are the ones `files` names. It knows nothing of locks or services: the caller
// publishes the network it returns.
//
// The network is in metres from the image's bottom-left corner, y up, whatever the map file: a
// map YAML's origin is metadata (in the report), which a front end may apply.
//
// Settings that cannot be used are refused before anything runs; a map that cannot be read
// stops the run after the converter's start. Either way, and when a stage fails, the result
// holds the error (also given to the observer) and no network. When the most open point lies in
// no subarea (also when there are none) the network is empty and the run still succeeds.
//
//   ConsoleReporter console(std::cout, std::cerr);
//   PipelineResult result = BuildSpatialNetwork({"data/atlas.png", 0.1, 0.5}, console, {"atlas.txt", "Images"});
//   if (result.network) Publish(*result.network);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geometry/convex_decomposition.h"
#include "geometry/wall_segment.h"
#include "network/subarea_list.h"
#include "pipeline/map_reading.h"
#include "pipeline/pipeline_observer.h"
#include "pipeline/pipeline_settings.h"
#include "pipeline/run_stop.h"
#include "pipeline/stage_files.h"
#include "rooms/room_plan.h"
#include "vectorize/map_converter.h"
#include "mapio/map_metadata.h"

namespace atlas {

// What one run did, for benchmarks and tools: milliseconds per stage and the counts.
struct PipelineReport {
  double convertMs = 0.0;
  double wallFileMs = 0.0;  // writing the wall file; part of convertMs
  double decomposeMs = 0.0;
  double makeSubareasMs = 0.0;
  double farthestFreePointMs = 0.0;  // waiting for the most open point, looked for beside the decomposition
  double keepReachableMs = 0.0;
  double basinsMs = 0.0;  // the free space's clearance basins, found beside the decomposition
  double roomsMs = 0.0;   // waiting for the basins, then grouping the pieces into rooms and doors
  int wallCount = 0;
  int pointCount = 0;       // graph points of the decomposition
  int edgeCount = 0;        // graph edges: walls, cuts and diagonals
  int constraintCount = 0;  // graph edges that are not diagonals: the triangulation's constraints
  int triangleCount = 0;    // triangles of the decomposition, before merging
  int generatedCount = 0;
  int keptCount = 0;
  int roomCount = 0;
  int doorCount = 0;
  int mapColumns = 0;  // the map image's size in pixels
  int mapRows = 0;
  double freeArea = 0.0;             // square metres of the generated subareas: the free region the walls enclose
  double keptArea = 0.0;             // square metres of the kept network
  double halfRadiusKeptArea = -1.0;  // kept at half the radius; -1 when not measured
  bool freeTouchesBorder = false;    // the kept free region reaches the image's edge, where no wall is traced
  MapShares shares;                  // of a plain map image as read, with measureForNotes; else 0
  std::string wallFileError;         // empty when the wall file was written (or none was asked for)
  int unwrittenFiles = 0;            // the wall file and debug images that could not be written
  double scale = 0.0;                // metres per map pixel the run used
  MapMetadata map;                   // what the map file says beyond its pixels (a map YAML's origin, ...)
  ConvertReport conversion;
  DecompositionTimings decomposition;
};

struct PipelineResult {
  std::optional<SubareaList> network;  // the reduced network; none when the run failed
  std::optional<PipelineError> error;  // why it failed
  RoomPlan rooms;                      // the rooms and doors; none when the run failed
  PipelineReport report;
};

// The converter's walls of the map in `settings` (image frame): the observer told the conversion
// started, the map read within `maxMapPixels`, the scale chosen (then in `converter.scale` and
// `report.scale`; a given scale a map YAML overrides is told), the walls traced, the wall file
// written and its failure told. Throws std::invalid_argument for unusable converter settings
// before telling anything (the scale only when it is used), and MapLoadError for a map that
// cannot be read. The radius is not used.
std::vector<WallSegment> TraceWalls(MapConverter& converter, const PipelineSettings& settings,
                                    PipelineObserver& observer, const StageFiles& files, PipelineReport& report,
                                    const RunStop* stop = nullptr);
// The same for `mapFile` with the converter's scale as the given one.
std::vector<WallSegment> TraceWalls(MapConverter& converter, const std::string& mapFile, PipelineObserver& observer,
                                    const StageFiles& files, PipelineReport& report);

// `stop`, when given, may be asked from another thread: the run then ends at its next step
// boundary with a kStopped error (see run_stop.h).
PipelineResult BuildSpatialNetwork(const PipelineSettings& settings, PipelineObserver& observer,
                                   const StageFiles& files, const RunStop* stop = nullptr);
// The same for a map already in memory, as LoadMap gives it (an occupancy array of a caller):
// nothing is read, the pixel limit does not apply, and `settings.mapFile` only names the map in
// what the observer is told. Its metadata decides the scale as a file's would.
PipelineResult BuildSpatialNetwork(LoadedMap map, const PipelineSettings& settings, PipelineObserver& observer,
                                   const StageFiles& files, const RunStop* stop = nullptr);

}  // namespace atlas
