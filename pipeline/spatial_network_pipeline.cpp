#include "pipeline/spatial_network_pipeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <future>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "geometry/map_frame.h"
#include "geometry/stage_clock.h"
#include "network/make_subareas.h"
#include "network/network_coverage.h"
#include "pipeline/decomposition_frame.h"
#include "pipeline/map_scale.h"
#include "rooms/clearance_basins.h"
#include "rooms/find_rooms.h"
#include "vectorize/farthest_free_point.h"
#include "mapio/map_loader.h"

namespace atlas {

namespace {

using Clock = std::chrono::steady_clock;

// What the decomposition shows: the merge line for the observer, the stage images for the files.
// Between the decomposition's steps a run asked to stop ends there.
class DecompositionViews : public DecompositionObserver {
 public:
  DecompositionViews(PipelineObserver& pipelineObserver, const StageFiles& stageFiles, PipelineReport& counted,
                     const RunStop* runStop)
      : observer(pipelineObserver), files(stageFiles), report(counted), stop(runStop) {}

  void GraphStage(int stage, const std::vector<GraphPoint>& points, const std::vector<GraphEdge>& edges) override {
    StopIfRequested(stop);
    std::string file;
    Check(files.SaveGraphStage(stage, points, edges, file), file);
    observer.DecompositionStageDone(stage);
  }
  void MergeStarted() override {
    StopIfRequested(stop);
    observer.MergeStarted();
  }
  void Finished(const ConvexDecomposition& result) override {
    std::string file;
    Check(files.SavePieces(result, file), file);
  }

 private:
  // An empty reason also stands for an image nobody wanted, so a missing image folder counts as no
  // failure. A real failure does not throw: the decomposition carries on.
  void Check(const std::string& reason, const std::string& file) {
    if (reason.empty()) return;
    ++report.unwrittenFiles;
    observer.ImageFileFailed(file, reason);
  }

  PipelineObserver& observer;
  const StageFiles& files;
  PipelineReport& report;
  const RunStop* stop;
};

// The converter's progress, passed on; at each of its steps a run asked to stop ends there.
class StoppableConversion : public ConversionObserver {
 public:
  StoppableConversion(PipelineObserver& pipelineObserver, const RunStop* runStop)
      : observer(pipelineObserver), stop(runStop) {}

  void ConversionStarted() override { observer.ConversionStarted(); }
  void ConversionProgress(int count) override {
    StopIfRequested(stop);
    observer.ConversionProgress(count);
  }
  void ConversionFinished(const std::vector<WallSegment>& walls) override { observer.ConversionFinished(walls); }

 private:
  PipelineObserver& observer;
  const RunStop* stop;
};

// Merged triangles stay in the count, because only the number of vertices is tested and not
// `mergedInto`. With 5 walls, 2 cuts and 4 diagonals, edgeCount is 11 and constraintCount 7.
void CountGraph(const ConvexDecomposition& decomposition, PipelineReport& report) {
  report.pointCount = static_cast<int>(decomposition.points.size());
  report.edgeCount = static_cast<int>(decomposition.edges.size());
  report.constraintCount = static_cast<int>(std::count_if(decomposition.edges.begin(), decomposition.edges.end(),
                                                          [](const GraphEdge& e) { return e.kind != DiagonalEdge; }));
  // Triangles come first in the piece list; every merged piece has four or more vertices.
  report.triangleCount = static_cast<int>(std::count_if(decomposition.pieces.begin(), decomposition.pieces.end(),
                                                        [](const ConvexPiece& p) { return p.vertices.size() == 3; }));
}

// Why the converter cannot trace the map of `settings`; the scale counts only when it is used.
std::string ConverterProblem(const MapConverter& converter, const PipelineSettings& settings) {
  if (UsesConfiguredScale(settings.mapFile)) {
    std::string scale = ScaleProblem(settings.scale);
    if (!scale.empty()) return scale;
  }
  // The converter's own values are tested, not the defaults, because a caller of TraceWalls may
  // bring a converter set up differently.
  return TracingProblem(converter.turnWindow, converter.cornerCosine);
}

// The map's most open point, looked for on a thread of its own while the decomposition runs:
// it reads only the free space, which nothing changes meanwhile. Where no thread can be started
// it is looked for when asked. `freeSpace` must outlive the answer.
std::future<Vec2> StartSeedSearch(const cv::Mat& freeSpace, double scale) {
  // The image is captured by reference and not copied; the scale is captured by value, as the
  // parameter is gone when the search runs.
  auto search = [&freeSpace, scale] { return FarthestFreePoint(freeSpace, scale); };
  try {
    return std::async(std::launch::async, search);
  } catch (const std::system_error&) {
    // A deferred search runs inside get(), on the thread that asks, so its whole duration then
    // shows up in farthestFreePointMs.
    return std::async(std::launch::deferred, search);
  }
}

// The free space's clearance basins, found on a thread of their own while the decomposition
// runs, as the most open point is; `freeSpace` must outlive the answer.
std::future<ClearanceBasins> StartBasinSearch(const cv::Mat& freeSpace, double scale, double& milliseconds) {
  auto search = [&freeSpace, scale, &milliseconds] {
    const Clock::time_point begin = Clock::now();
    ClearanceBasins basins = FindClearanceBasins(freeSpace, scale);
    milliseconds = MillisecondsSince(begin);
    return basins;
  };
  try {
    return std::async(std::launch::async, search);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, search);
  }
}

// The areas of the free region and of the kept network, and when asked and the share is low,
// what half the radius would keep.
void MeasureCoverage(const PipelineSettings& settings, const ConvexDecomposition& decomposition, const Vec2& seed,
                     const SubareaList& network, PipelineReport& report) {
  report.keptArea = CoveredArea(network.Subareas());
  if (!settings.measureForNotes || report.keptArea >= kLowCoverage * report.freeArea) return;
  SubareaList halved(MakeSubareas(decomposition, settings.safetyRadius));
  report.halfRadiusKeptArea = CoveredArea(std::move(halved).KeepReachable(seed));
}

// The linked subareas of the decomposition, reduced to the part reachable from the map's most
// open point.
SubareaList ReachableNetwork(const PipelineSettings& settings, const ConvexDecomposition& decomposition,
                             const cv::Mat& freeSpace, std::future<Vec2>& seedSearch, PipelineObserver& observer,
                             PipelineReport& report) {
  observer.SubareasStarted();
  Clock::time_point begin = Clock::now();
  SubareaList working(MakeSubareas(decomposition, 2.0 * settings.safetyRadius));
  report.makeSubareasMs = MillisecondsSince(begin);
  report.generatedCount = static_cast<int>(working.Subareas().size());
  for (const Subarea& subarea : working.Subareas())
    if (CentreOnFreeSpace(subarea.vertices, freeSpace, report.scale)) report.freeArea += std::abs(subarea.Area());
  observer.SubareasGenerated(report.generatedCount);

  begin = Clock::now();
  const Vec2 seed = seedSearch.get();
  report.farthestFreePointMs = MillisecondsSince(begin);
  observer.NetworkGenerated(decomposition, working.Subareas(), seed);
  begin = Clock::now();
  // One attempt: the same image and list can only give the same seed and the same result.
  SubareaList network(std::move(working).KeepReachable(seed));
  report.keepReachableMs = MillisecondsSince(begin);
  report.keptCount = static_cast<int>(network.Subareas().size());
  if (report.keptCount == 0) observer.SeedInNoSubarea();
  MeasureCoverage(settings, decomposition, seed, network, report);
  return network;
}

// The map of `settings`: the one given, or else the file read within the pixel limit.
LoadedMap ReadMap(const PipelineSettings& settings, std::optional<LoadedMap>& given) {
  if (given) return std::move(*given);
  return LoadMap(settings.mapFile, MapLoadOptions{settings.maxMapPixels});
}

// The converter's walls of `given`, or of the file of `settings` when none is given (see TraceWalls).
std::vector<WallSegment> TraceMap(MapConverter& converter, const PipelineSettings& settings,
                                  std::optional<LoadedMap> given, PipelineObserver& observer, const StageFiles& files,
                                  PipelineReport& report, const RunStop* stop) {
  const std::string problem = ConverterProblem(converter, settings);
  if (!problem.empty()) throw std::invalid_argument("map converter: " + problem);
  StoppableConversion conversion(observer, stop);
  converter.observer = &conversion;
  observer.ConversionStarted();
  Clock::time_point begin = Clock::now();
  LoadedMap map = ReadMap(settings, given);
  const double loadMs = MillisecondsSince(begin);
  const ScaleChoice choice = ChooseScale(settings.scale, settings.scaleGiven, map.metadata);
  report.scale = choice.scale;
  report.map = map.metadata;
  observer.MapRead(settings.mapFile, map.metadata);
  if (choice.ignoresGiven) observer.ScaleIgnored(settings.scale, settings.mapFile, choice.scale);

  converter.scale = choice.scale;
  StopIfRequested(stop);
  map.windowGrey.release();  // the converter reads `grey` alone, and turns its buffer into freeSpace
  if (!map.metadata.fromYaml) {
    if (settings.measureForNotes) report.shares = MeasureShares(map.grey);
    if (settings.lightIsFree) ReadLightAsFree(map.grey);
  }
  if (settings.closeBorder) CloseBorder(map.grey);
  std::vector<WallSegment> walls;
  try {
    walls = converter.Convert(std::move(map.grey), &report.conversion);
  } catch (...) {
    converter.observer = nullptr;  // `conversion` ends here
    throw;
  }
  converter.observer = nullptr;
  report.freeTouchesBorder = FreeSpaceTouchesBorder(converter.freeSpace);
  report.conversion.loadMs += loadMs;
  begin = Clock::now();
  report.wallFileError = files.WriteWalls(walls);
  if (!report.wallFileError.empty()) {
    ++report.unwrittenFiles;
    observer.WallFileFailed(files.wallFile, report.wallFileError);
  }
  report.wallFileMs = MillisecondsSince(begin);
  return walls;
}

// The observer is told first, since the error is then moved into the result. `network` is left
// unset, which is how callers recognise a failed run.
PipelineResult Failure(PipelineError error, PipelineObserver& observer, PipelineReport report) {
  observer.PipelineFailed(error);
  PipelineResult result;
  result.error = std::move(error);
  result.report = std::move(report);
  return result;
}

}  // namespace

std::vector<WallSegment> TraceWalls(MapConverter& converter, const PipelineSettings& settings,
                                    PipelineObserver& observer, const StageFiles& files, PipelineReport& report,
                                    const RunStop* stop) {
  return TraceMap(converter, settings, std::nullopt, observer, files, report, stop);
}

std::vector<WallSegment> TraceWalls(MapConverter& converter, const std::string& mapFile, PipelineObserver& observer,
                                    const StageFiles& files, PipelineReport& report) {
  // The other settings keep their defaults: the default pixel limit applies, and `scaleGiven` is
  // true, so a map YAML that overrides the converter's scale is told.
  PipelineSettings settings;
  settings.mapFile = mapFile;
  settings.scale = converter.scale;
  return TraceWalls(converter, settings, observer, files, report);
}

namespace {

PipelineResult BuildNetwork(const PipelineSettings& settings, std::optional<LoadedMap> given,
                            PipelineObserver& observer, const StageFiles& files, const RunStop* stop) {
  PipelineReport report;
  std::string problem = SettingsProblem(settings);
  // A map in memory is known by its metadata, not by a file name.
  if (problem.empty() && given && !given->metadata.fromYaml) problem = ScaleProblem(settings.scale);
  if (!problem.empty()) {
    return Failure({PipelineError::kUnusableSettings, settings.mapFile, problem}, observer, report);
  }
  try {
    Clock::time_point begin = Clock::now();
    // One pool for the run: the threads the converter starts serve the decomposition too.
    WorkerPool pool;
    const ParallelContext parallel(pool, AvailableWorkers(), stop != nullptr ? stop->Token() : StopToken());
    MapConverter converter(kDefaultTurnWindow, kDefaultCornerCosine, settings.scale);
    converter.parallel = &parallel;
    const std::vector<WallSegment> imageWalls =
        TraceMap(converter, settings, std::move(given), observer, files, report, stop);
    const std::vector<WallSegment> walls = MapFrame(converter.freeSpace.rows, report.scale).FromImage(imageWalls);
    report.convertMs = MillisecondsSince(begin);
    report.wallCount = static_cast<int>(walls.size());
    report.mapColumns = converter.freeSpace.cols;
    report.mapRows = converter.freeSpace.rows;
    std::future<Vec2> seedSearch = StartSeedSearch(converter.freeSpace, report.scale);
    std::future<ClearanceBasins> basinSearch = StartBasinSearch(converter.freeSpace, report.scale, report.basinsMs);
    observer.DecompositionStarted();

    begin = Clock::now();
    StopIfRequested(stop);
    DecompositionViews views(observer, files, report, stop);
    const DecompositionFrame frame(report.scale);
    const ConvexDecomposition decomposition =
        frame.ToMetres(DecomposeConvex(frame.FromMetres(walls), parallel, &views, &report.decomposition));
    report.decomposeMs = MillisecondsSince(begin);
    CountGraph(decomposition, report);

    StopIfRequested(stop);
    PipelineResult result;
    result.network = ReachableNetwork(settings, decomposition, converter.freeSpace, seedSearch, observer, report);
    observer.SubareasKept(report.keptCount);
    begin = Clock::now();
    result.rooms = FindRooms(decomposition, basinSearch.get(), report.scale, result.network->Subareas());
    report.roomsMs = MillisecondsSince(begin);
    report.roomCount = static_cast<int>(result.rooms.rooms.size());
    report.doorCount = static_cast<int>(result.rooms.doors.size());
    result.report = std::move(report);
    return result;
  } catch (const RunStopped& e) {
    return Failure({PipelineError::kStopped, settings.mapFile, e.what()}, observer, report);
  } catch (const ComputationStopped&) {
    // The passes of the run's threads end on the same stop, which the run reports as its own.
    return Failure({PipelineError::kStopped, settings.mapFile, RunStopped().what()}, observer, report);
  } catch (const MapLoadError& e) {
    return Failure({PipelineError::kUnreadableMap, settings.mapFile, e.what()}, observer, report);
  } catch (const std::exception& e) {
    return Failure({PipelineError::kFailed, settings.mapFile, e.what()}, observer, report);
  }
}

}  // namespace

PipelineResult BuildSpatialNetwork(const PipelineSettings& settings, PipelineObserver& observer,
                                   const StageFiles& files, const RunStop* stop) {
  return BuildNetwork(settings, std::nullopt, observer, files, stop);
}

PipelineResult BuildSpatialNetwork(LoadedMap map, const PipelineSettings& settings, PipelineObserver& observer,
                                   const StageFiles& files, const RunStop* stop) {
  return BuildNetwork(settings, std::move(map), observer, files, stop);
}

}  // namespace atlas
