#include "pipeline/spatial_network_pipeline.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "geometry/map_frame.h"
#include "network/make_subareas.h"
#include "pipeline/decomposition_frame.h"
#include "pipeline/map_scale.h"
#include "vectorize/farthest_free_point.h"
#include "mapio/map_loader.h"

namespace atlas {

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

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
  return TracingProblem(converter.turnWindow, converter.cornerCosine);
}

// The map's most open point, looked for on a thread of its own while the decomposition runs:
// it reads only the free space, which nothing changes meanwhile. Where no thread can be started
// it is looked for when asked. `freeSpace` must outlive the answer.
std::future<Vec2> StartSeedSearch(const cv::Mat& freeSpace, double scale) {
  auto search = [&freeSpace, scale] { return FarthestFreePoint(freeSpace, scale); };
  try {
    return std::async(std::launch::async, search);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, search);
  }
}

// The linked subareas of the decomposition, reduced to the part reachable from the map's most
// open point.
SubareaList ReachableNetwork(const PipelineSettings& settings, const ConvexDecomposition& decomposition,
                             std::future<Vec2>& seedSearch, PipelineObserver& observer, PipelineReport& report) {
  observer.SubareasStarted();
  Clock::time_point begin = Clock::now();
  SubareaList working(MakeSubareas(decomposition, 2.0 * settings.safetyRadius));
  report.makeSubareasMs = MillisecondsSince(begin);
  report.generatedCount = static_cast<int>(working.Subareas().size());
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
  return network;
}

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
  const std::string problem = ConverterProblem(converter, settings);
  if (!problem.empty()) throw std::invalid_argument("map converter: " + problem);
  StoppableConversion conversion(observer, stop);
  converter.observer = &conversion;
  observer.ConversionStarted();
  Clock::time_point begin = Clock::now();
  LoadedMap map = LoadMap(settings.mapFile, MapLoadOptions{settings.maxMapPixels});
  const double loadMs = MillisecondsSince(begin);
  const ScaleChoice choice = ChooseScale(settings.scale, settings.scaleGiven, map.metadata);
  report.scale = choice.scale;
  report.map = map.metadata;
  observer.MapRead(settings.mapFile, map.metadata);
  if (choice.ignoresGiven) observer.ScaleIgnored(settings.scale, settings.mapFile, choice.scale);

  converter.scale = choice.scale;
  StopIfRequested(stop);
  map.windowGrey.release();  // the converter reads `grey` alone, and turns its buffer into freeSpace
  std::vector<WallSegment> walls;
  try {
    walls = converter.Convert(std::move(map.grey), &report.conversion);
  } catch (...) {
    converter.observer = nullptr;  // `conversion` ends here
    throw;
  }
  converter.observer = nullptr;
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

std::vector<WallSegment> TraceWalls(MapConverter& converter, const std::string& mapFile, PipelineObserver& observer,
                                    const StageFiles& files, PipelineReport& report) {
  PipelineSettings settings;
  settings.mapFile = mapFile;
  settings.scale = converter.scale;
  return TraceWalls(converter, settings, observer, files, report);
}

PipelineResult BuildSpatialNetwork(const PipelineSettings& settings, PipelineObserver& observer,
                                   const StageFiles& files, const RunStop* stop) {
  PipelineReport report;
  const std::string problem = SettingsProblem(settings);
  if (!problem.empty()) {
    return Failure({PipelineError::kUnusableSettings, settings.mapFile, problem}, observer, report);
  }
  try {
    Clock::time_point begin = Clock::now();
    MapConverter converter(kDefaultTurnWindow, kDefaultCornerCosine, settings.scale);
    const std::vector<WallSegment> imageWalls = TraceWalls(converter, settings, observer, files, report, stop);
    const std::vector<WallSegment> walls = MapFrame(converter.freeSpace.rows, report.scale).FromImage(imageWalls);
    report.convertMs = MillisecondsSince(begin);
    report.wallCount = static_cast<int>(walls.size());
    std::future<Vec2> seedSearch = StartSeedSearch(converter.freeSpace, report.scale);
    observer.DecompositionStarted();

    begin = Clock::now();
    StopIfRequested(stop);
    DecompositionViews views(observer, files, report, stop);
    const DecompositionFrame frame(report.scale);
    const ConvexDecomposition decomposition =
        frame.ToMetres(DecomposeConvex(frame.FromMetres(walls), &views, &report.decomposition));
    report.decomposeMs = MillisecondsSince(begin);
    CountGraph(decomposition, report);

    StopIfRequested(stop);
    PipelineResult result;
    result.network = ReachableNetwork(settings, decomposition, seedSearch, observer, report);
    observer.SubareasKept(report.keptCount);
    result.report = std::move(report);
    return result;
  } catch (const RunStopped& e) {
    return Failure({PipelineError::kStopped, settings.mapFile, e.what()}, observer, report);
  } catch (const MapLoadError& e) {
    return Failure({PipelineError::kUnreadableMap, settings.mapFile, e.what()}, observer, report);
  } catch (const std::exception& e) {
    return Failure({PipelineError::kFailed, settings.mapFile, e.what()}, observer, report);
  }
}

}  // namespace atlas
