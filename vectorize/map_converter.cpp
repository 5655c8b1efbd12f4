#include "vectorize/map_converter.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "geometry/stage_clock.h"
#include "mapio/map_scale_range.h"
#include "vectorize/chain_splitting.h"
#include "vectorize/outline.h"
#include "vectorize/region_search.h"

namespace atlas {
namespace {

// Grey values above this are blocked, the rest free.
constexpr double kFreeThreshold = 20.0;

}  // namespace

std::string ScaleProblem(double scale) {
  if (!std::isfinite(scale) || scale <= 0.0) return "the map scale must be a finite number of metres per pixel above 0";
  const std::string range = ScaleRangeProblem(scale);
  return range.empty() ? range : "the map scale " + range;
}

std::string TracingProblem(int turnWindow, double cornerCosine) {
  if (turnWindow < 1) return "the turn window must be at least 1";
  if (!std::isfinite(cornerCosine)) return "the corner cosine must be a finite number";
  return std::string();
}

std::string ConverterSettingsProblem(int turnWindow, double cornerCosine, double scale) {
  const std::string problem = ScaleProblem(scale);
  return problem.empty() ? TracingProblem(turnWindow, cornerCosine) : problem;
}

std::vector<WallSegment> MapConverter::Convert(const std::string& mapFile, ConvertReport* report) {
  // A map YAML brings its own scale, so the configured one is not checked for it.
  const std::string problem = IsMapYamlPath(mapFile) ? TracingProblem(turnWindow, cornerCosine)
                                                     : ConverterSettingsProblem(turnWindow, cornerCosine, scale);
  if (!problem.empty()) throw std::invalid_argument("map converter: " + problem);
  if (observer != nullptr) observer->ConversionStarted();
  StageClock clock;
  LoadedMap map = LoadMap(mapFile);
  if (map.metadata.fromYaml) scale = map.metadata.resolution;
  cv::Mat grey = std::move(map.grey);
  map.windowGrey.release();
  const double loadMs = clock.Lap();
  std::vector<WallSegment> walls = Convert(std::move(grey), report);
  if (report != nullptr) report->loadMs += loadMs;
  return walls;
}

void MapConverter::RefuseUnusableSettings() const {
  const std::string problem = ConverterSettingsProblem(turnWindow, cornerCosine, scale);
  if (!problem.empty()) throw std::invalid_argument("map converter: " + problem);
}

std::vector<WallSegment> MapConverter::Convert(cv::Mat&& grey, ConvertReport* report) {
  RefuseUnusableSettings();
  if (grey.empty() || grey.type() != CV_8UC1) {
    throw std::invalid_argument("map converter: the map image must be a non-empty 8-bit grey image");
  }
  ConvertReport local;
  ConvertReport& r = report ? *report : local;
  r = ConvertReport();
  ConversionObserver silent;
  ConversionObserver& seen = observer != nullptr ? *observer : silent;
  const auto mark = [&seen] { seen.ConversionProgress(1); };
  StageClock clock;

  // One map-sized byte image serves as the thresholded map and then as `freeSpace`.
  cv::Mat map = std::move(grey);
  // The outline's threads start while the map is thresholded and its region kept; the chains
  // are split on the same threads.
  WorkerPool ownPool;
  const ParallelContext ownThreads(ownPool, AvailableWorkers());
  const ParallelContext& threads = parallel != nullptr ? *parallel : ownThreads;
  threads.StartInBackground(OutlinePlan(map, threads));
  cv::threshold(map, map, kFreeThreshold, 255.0, cv::THRESH_BINARY);
  r.loadMs = clock.Lap();
  mark();

  freeSpace.release();
  KeepLargestRegion(map);
  freeSpace = map;
  r.regionMs = clock.Lap();
  mark();

  // The enlargement is implicit in the outline, which is computed from the map pixels' blocks.
  mark();
  OutlineImage outline = EnlargedOutline(freeSpace, threads);
  mark();
  r.outlineMs = clock.Lap();
  mark();

  std::vector<WallSegment> walls = SplitOutline(outline, turnWindow, cornerCosine, scale / 4.0, r.chainCount, threads);
  outline = OutlineImage();
  r.traceMs = clock.Lap();
  // Tracing and splitting run chain by chain; their marks are the same: one after tracing,
  // one per chain, one after splitting.
  seen.ConversionProgress(r.chainCount + 2);
  seen.ConversionFinished(walls);
  return walls;
}

}  // namespace atlas
