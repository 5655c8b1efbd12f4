/*
 * Runs the stages from map image to reduced subarea list and times them. BuildSpatialNetwork
 * checks the settings, then converts and decomposes without the lock; FillNetwork takes it to
 * generate and reduce the shared list. Exceptions derived from std::exception are caught in
 * BuildSpatialNetwork and become a message and false. The paths that return false go through
 * DiscardNetwork, so a network from an earlier run does not outlive a failed one.
 */
#include "component/network_pipeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <iostream>
#include <utility>

#include "network/farthest_free_point.h"
#include "network/make_subareas.h"

namespace atlas {

namespace {

// The converter's settings for the activation: chain points per turn measure and corner cosine.
constexpr int kTurnWindow = 16;
constexpr double kCornerCosine = 0.8;

using Clock = std::chrono::steady_clock;

// The clock is monotonic, so a change of the system time during a stage cannot distort its
// duration.
double MillisecondsSince(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// Takes the lock itself, so a caller must not already hold it: std::mutex is not recursive.
void DiscardNetwork(std::unique_ptr<SubareaList>& network, std::mutex& networkLock) {
  std::lock_guard<std::mutex> guard(networkLock);
  network.reset();
}

// Steps 6 to 12: the network under the lock, from the decomposition and the converter's image.
// The converter is released here, before the final count; the caller releases the decomposer
// and the working copy after the lock.
void FillNetwork(const PipelineSettings& settings, const ConvexDecomposer& decomposer,
                 std::unique_ptr<MapConverter>& converter, SubareaList& working, std::unique_ptr<SubareaList>& network,
                 std::mutex& networkLock, PipelineReport& report) {
  // Held through generation and reduction, so a run that succeeds does not show the unreduced list
  // to readers that take the same lock.
  std::lock_guard<std::mutex> guard(networkLock);
  network = std::make_unique<SubareaList>();
  Clock::time_point begin = Clock::now();
  *network = MakeSubareas(decomposer, 2.0 * settings.safetyRadius);
  report.makeSubareasMs = MillisecondsSince(begin);
  report.generatedCount = static_cast<int>(network->Subareas().size());
  std::cerr << "\nNumber of generated Subareas = " << static_cast<unsigned>(report.generatedCount) << std::endl;

  // The reduction reads this copy while its result replaces the shared list.
  working = *network;
  begin = Clock::now();
  // Needs the converter's image, so it has to come before the converter is reset below.
  const Vec2 seed = FarthestFreePoint(converter->freeSpace, settings.scale);
  report.farthestFreePointMs = MillisecondsSince(begin);
  begin = Clock::now();
  // One attempt: the same image and list can only give the same seed and the same result.
  *network = working.KeepReachable(seed);
  report.keepReachableMs = MillisecondsSince(begin);
  report.keptCount = static_cast<int>(network->Subareas().size());
  if (report.keptCount == 0) {
    std::cerr << "Warning: the map's most open point lies in no subarea; the spatial network is empty.\n";
  }
  converter.reset();
  std::cerr << "Number of optimised Subareas = " << static_cast<unsigned>(report.keptCount) << std::endl;
}

}  // namespace

std::string SettingsProblem(const PipelineSettings& settings) {
  // The isfinite test is needed besides the comparison: NaN <= 0.0 is false, so NaN would
  // otherwise pass as a scale.
  if (!std::isfinite(settings.scale) || settings.scale <= 0.0) {
    return "the map scale must be a finite number of metres per pixel above 0";
  }
  if (!std::isfinite(settings.safetyRadius)) return "the robot safety radius must be a finite number of metres";
  return std::string();
}

// Mirrors each wall in place. The end needs no step of its own, as it follows from start and
// direction. With 100 rows at 0.1 the top is 10: a wall from y 3 with direction y 2 ends at 5;
// flipped, it starts at 7 with direction -2 and again ends at 5, which is 10 - 5. Calling this
// twice restores the image frame.
void FlipToMapFrame(std::vector<WallSegment>& walls, int imageHeight, double scale) {
  const double top = imageHeight * scale;
  for (WallSegment& wall : walls) {
    wall.start.y = top - wall.start.y;
    wall.direction.y *= -1.0;
  }
}

bool BuildSpatialNetwork(const PipelineSettings& settings, std::unique_ptr<SubareaList>& network,
                         std::mutex& networkLock, PipelineReport* report) {
  PipelineReport local;
  // Lets the stages write their figures without testing for null. Fields of stages that are not
  // reached keep the values the caller's report had.
  PipelineReport& r = report != nullptr ? *report : local;
  const std::string problem = SettingsProblem(settings);
  if (!problem.empty()) {
    std::cerr << "Error: " << problem << "; no spatial network is built.\n";
    DiscardNetwork(network, networkLock);
    return false;
  }
  try {
    Clock::time_point begin = Clock::now();
    auto converter = std::make_unique<MapConverter>(kTurnWindow, kCornerCosine, settings.scale);
    std::vector<WallSegment> walls = converter->Convert(settings.mapFile, &r.conversion);
    // Must follow Convert, which provides the image whose rows give the height, and precede the
    // decomposer, so that the graph and the subareas are built in the map frame.
    FlipToMapFrame(walls, converter->freeSpace.rows, settings.scale);
    r.convertMs = MillisecondsSince(begin);
    r.wallCount = static_cast<int>(walls.size());
    std::cerr << "Spatial network is constructed.\n";

    begin = Clock::now();
    const ConvexDecomposer decomposer(walls, &r.decomposition);
    r.decomposeMs = MillisecondsSince(begin);
    r.pointCount = static_cast<int>(decomposer.points.size());
    r.edgeCount = static_cast<int>(decomposer.edges.size());
    r.constraintCount = static_cast<int>(std::count_if(decomposer.edges.begin(), decomposer.edges.end(),
                                                       [](const GraphEdge& e) { return e.kind != DiagonalEdge; }));
    // Triangles come first in the piece list; every merged piece has four or more vertices.
    r.triangleCount = static_cast<int>(std::count_if(decomposer.pieces.begin(), decomposer.pieces.end(),
                                                     [](const ConvexPiece& p) { return p.vertices.size() == 3; }));

    SubareaList working;
    FillNetwork(settings, decomposer, converter, working, network, networkLock, r);
    return true;
  } catch (const MapLoadError& e) {
    std::cerr << "\nError: " << e.what() << "; no spatial network is built.\n";
  } catch (const std::exception& e) {
    std::cerr << "\nError: the spatial network of \"" << settings.mapFile << "\" could not be built: " << e.what()
              << "\n";
  }
  // Both handlers fall through to here. Unwinding has already released FillNetwork's guard, so the
  // lock can be taken again, and a list left partly built is dropped.
  DiscardNetwork(network, networkLock);
  return false;
}

}  // namespace atlas
