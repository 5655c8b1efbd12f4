// The activation pipeline: from the map image to the reduced spatial network, written once for
// the component's activation and the `atlas` tool.
//
// In order: the map converter (walls in the image frame and the `freeSpace` image), the flip of
// the walls into the y-up map frame, "Spatial network is constructed." on standard error, the
// convex decomposer (with its debug images when "Images" exists), then under `networkLock` a
// new list filled with MakeSubareas at twice the safety radius, "\nNumber of generated
// Subareas = N", the reduction to the part reachable from the map's most open point, the
// converter's release, and "Number of optimised Subareas = M". The lock is released on every
// way out.
//
// Failures end the pipeline with one line on standard error and `false`, leaving `network`
// null: settings that cannot be used (a scale that is not a finite number above 0, a radius
// that is not finite) are refused before anything runs; a map image that cannot be read stops
// it after the converter's first line. A negative radius is accepted and, as a diameter of 0
// or less, links every shared border that is not a wall.
//
// When the most open point lies in no subarea (also when there are none), the network is kept
// empty and one warning line says so; the pipeline still succeeds, as the map was read.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "geometry/convex_decomposition.h"
#include "geometry/wall_segment.h"
#include "network/subarea_list.h"
#include "vectorize/map_converter.h"

namespace atlas {

struct PipelineSettings {
  std::string mapFile = "data/atlas.png";
  double scale = 0.1;         // metres per map-image pixel
  double safetyRadius = 0.5;  // metres; links need borders at least twice as long
};

// What one run did, for the benchmark: milliseconds per stage and the two counts.
struct PipelineReport {
  double convertMs = 0.0;
  double decomposeMs = 0.0;
  double makeSubareasMs = 0.0;
  double farthestFreePointMs = 0.0;
  double keepReachableMs = 0.0;
  int wallCount = 0;
  int pointCount = 0;  // graph points of the decomposition
  int edgeCount = 0;   // graph edges: walls, cuts and diagonals
  int constraintCount = 0;  // graph edges that are not diagonals: the triangulation's constraints
  int triangleCount = 0;  // triangles of the decomposition, before merging
  int generatedCount = 0;
  int keptCount = 0;
  ConvertReport conversion;
  DecompositionTimings decomposition;
};

// Empty when the settings can be used, otherwise the reason, naming the setting.
std::string SettingsProblem(const PipelineSettings& settings);

// Walls from the image frame (y down from the top edge) into the y-up map frame of an image
// `imageHeight` pixels high at `scale` metres per pixel: start y becomes H * s - y, direction y
// changes sign.
void FlipToMapFrame(std::vector<WallSegment>& walls, int imageHeight, double scale);

// Runs the whole pipeline; see the opening block. `network` ends pointing to the reduced
// network (true) or null (false). `report`, when given, receives the stage times and counts.
bool BuildSpatialNetwork(const PipelineSettings& settings, std::unique_ptr<SubareaList>& network,
                         std::mutex& networkLock, PipelineReport* report = nullptr);

}  // namespace atlas
