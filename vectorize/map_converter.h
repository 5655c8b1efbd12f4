// MapConverter: turns a grey map image into the straight walls around its largest free area.
//
// Convert keeps the largest four-connected region of free pixels (grey 20 or less), enlarges
// it four times, collects the blocked pixels that touch it, traces them into chains and cuts
// the chains at their corners. Memory stays near 3 bytes per map pixel: the map image itself
// becomes `freeSpace`, the enlarged images are never built (the outline is computed from the
// map pixels and held as one bit per enlarged pixel), and chains are split as they are traced.
// The walls are in metres in the image frame (origin top-left, y downwards); a wall's
// coordinates are its enlarged pixel's column and row times scale / 4.
//
// Two entries, one conversion: Convert(grey) works on an image already read (LoadMap's
// `grey`) at `scale`; Convert(mapFile) reads the file with LoadMap first, and a map YAML's
// resolution then replaces `scale` (as the pipeline's TraceWalls does), since a YAML says what
// its pixels measure and a scale given for images would misplace every wall.
//
// The converter writes nothing: it tells its `observer` (when set) each step it finishes (every
// stage, every traced chain) and the finished walls; whoever reads the map file tells
// ConversionStarted before reading it (Convert(mapFile) does). The caller shows them and writes
// the wall file.
//
// Failures:
// - a map file that cannot be read (missing, unreadable, empty, not an image, a map YAML with a
//   bad field; see map_loader.h): Convert(mapFile) stops right after ConversionStarted, before
//   any image is made, and throws MapLoadError; `freeSpace` stays as it was. The caller reports
//   what() (one line) and goes no further.
// - unusable settings (see ConverterSettingsProblem) or an image that is not 8-bit grey: Convert
//   throws std::invalid_argument before it tells the observer anything.
//
//   MapConverter converter(16, 0.8, 0.05);
//   std::vector<WallSegment> walls = converter.Convert("data/atlas.png");
//   std::vector<WallSegment> same = converter.Convert(LoadMap("data/atlas.png").grey);
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "geometry/parallel_context.h"
#include "geometry/wall_segment.h"
#include "vectorize/conversion_observer.h"
#include "mapio/map_loader.h"

namespace atlas {

// What one conversion did beyond its walls: milliseconds spent per stage, for benchmarks.
struct ConvertReport {
  double loadMs = 0.0;     // loading and thresholding the map image
  double regionMs = 0.0;   // region search and the free-space image
  double outlineMs = 0.0;  // the outline of the four times enlarged free space
  double traceMs = 0.0;    // chain tracing and splitting
  int chainCount = 0;
};

// Why the converter cannot work with these settings, naming the setting; empty when it can.
// A scale must be a finite number of metres per pixel above 0 and within the accepted range
// (mapio/map_scale_range.h), the turn window at least 1 and the corner cosine finite.
// ConverterSettingsProblem checks all three, the scale first.
[[nodiscard]] std::string ScaleProblem(double scale);
[[nodiscard]] std::string TracingProblem(int turnWindow, double cornerCosine);
[[nodiscard]] std::string ConverterSettingsProblem(int turnWindow, double cornerCosine, double scale);

class MapConverter {
 public:
  int turnWindow;                          // chain points between a point and each end of its turn measure
  double cornerCosine;                     // largest turn cosine at which a chain point may become a corner
  double scale;                            // metres per map-image pixel
  cv::Mat freeSpace;                       // 0 = kept free region, 255 elsewhere; empty until the first Convert
  ConversionObserver* observer = nullptr;  // told of the conversion's progress; not owned
  // The threads to run on, not owned; when null, a pool of its own with AvailableWorkers().
  const ParallelContext* parallel = nullptr;

  MapConverter(int turnWindowPoints, double cornerCosineLimit, double metresPerPixel)
      : turnWindow(turnWindowPoints), cornerCosine(cornerCosineLimit), scale(metresPerPixel) {}

  // The walls of the map image `grey` (8-bit, one channel, <= 20 free). The image is thresholded
  // in place and its buffer becomes `freeSpace`, so pass one that nothing else reads (move
  // LoadMap's `grey` in, with `windowGrey` released, or pass a clone). `report`, when given,
  // receives the stage times; its loadMs is then the thresholding alone.
  std::vector<WallSegment> Convert(cv::Mat&& grey, ConvertReport* report = nullptr);
  // The walls of the map in `mapFile` (an image or a map YAML, read by LoadMap with its default
  // limits) at `scale`, or at a map YAML's resolution, which is then left in `scale` (the scale
  // given before is not checked); see the opening block for failures.
  std::vector<WallSegment> Convert(const std::string& mapFile, ConvertReport* report = nullptr);

 private:
  // Throws std::invalid_argument naming the setting that ConverterSettingsProblem finds.
  void RefuseUnusableSettings() const;
};

}  // namespace atlas
