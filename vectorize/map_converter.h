// MapConverter: turns a grey map image into the straight walls around its largest free area.
//
// Convert keeps the largest four-connected region of free pixels (grey 20 or less), enlarges
// it four times, collects the blocked pixels that touch it, traces them into chains and cuts
// the chains at their corners. Memory stays near 3 bytes per map pixel: the map image itself
// becomes `freeSpace`, the enlarged images are never built (the outline is computed from the
// map pixels and held as one bit per enlarged pixel), and chains are split as they are traced. The walls are in metres in the image frame (origin top-left,
// y downwards); a wall's coordinates are its enlarged pixel's column and row times scale / 4.
//
// Console output of one conversion: the banner and "Now Proccessing: " on `out`, one "*" on
// `err` after each stage and one per traced chain, "\n\nConvert finish!\n" on `err`, then
// "Number of Generated Lines = N\n\n" on `out`. Every piece is flushed, so a user sees the two
// streams in this order. Afterwards the walls are written to "atlas.txt" in the current
// directory.
//
// Failures:
// - a map file that cannot be read (missing, unreadable, empty, not an image, a map YAML with a
//   bad field; see map_loader.h): Convert stops right after "Now Proccessing: ", before any
//   image is made and before "atlas.txt" is opened, and throws MapLoadError; `freeSpace` and
//   "atlas.txt" stay as they were. The caller reports what() (one line) and goes no further
//   with this map.
// - a wall file that cannot be written: the walls are still returned, one line on `err` says
//   "cannot write wall file "atlas.txt": REASON", and ConvertReport::wallFileError holds the
//   reason.
// - unusable settings (scale not finite or not above 0, turnWindow below 1, cornerCosine not
//   finite): Convert throws std::invalid_argument before printing anything.
#pragma once

#include <opencv2/core.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "geometry/wall_segment.h"
#include "vectorize/map_loader.h"

namespace atlas {

// What one conversion did beyond its walls: milliseconds spent per stage, for benchmarks,
// and the fate of the wall file.
struct ConvertReport {
  double loadMs = 0.0;       // loading and thresholding the map image
  double regionMs = 0.0;     // region search and the free-space image
  double outlineMs = 0.0;    // the outline of the four times enlarged free space
  double traceMs = 0.0;      // chain tracing and splitting
  double wallFileMs = 0.0;   // writing "atlas.txt"
  int chainCount = 0;
  std::string wallFileError;  // empty when "atlas.txt" was written
};

class MapConverter {
 public:
  int turnWindow;       // chain points between a point and each end of its turn measure
  double cornerCosine;  // largest turn cosine at which a chain point may become a corner
  double scale;         // metres per map-image pixel
  cv::Mat freeSpace;    // 0 = kept free region, 255 elsewhere; empty until the first Convert
  std::ostream* out = &std::cout;  // banner and wall count
  std::ostream* err = &std::cerr;  // progress marks, the finish line and wall file failures

  MapConverter(int turnWindow, double cornerCosine, double scale)
      : turnWindow(turnWindow), cornerCosine(cornerCosine), scale(scale) {}

  // The walls of the map in `mapFile` (an image or a map YAML, read by LoadMap); see the
  // opening block for output and failures.
  // `report`, when given, receives the stage times and the wall file's fate.
  std::vector<WallSegment> Convert(const std::string& mapFile, ConvertReport* report = nullptr);
};

}  // namespace atlas
