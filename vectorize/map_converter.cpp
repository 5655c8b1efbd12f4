#include "vectorize/map_converter.h"

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "vectorize/chain_splitting.h"
#include "vectorize/outline.h"
#include "vectorize/region_search.h"
#include "vectorize/wall_file.h"

namespace atlas {
namespace {

// Grey values above this are blocked, the rest free.
constexpr double kFreeThreshold = 20.0;

void CheckSettings(int turnWindow, double cornerCosine, double scale) {
  if (!std::isfinite(scale) || scale <= 0.0) {
    throw std::invalid_argument("map converter: scale must be a finite number above 0 metres per pixel");
  }
  if (turnWindow < 1) throw std::invalid_argument("map converter: turn window must be at least 1");
  if (!std::isfinite(cornerCosine)) throw std::invalid_argument("map converter: corner cosine must be finite");
}

// The map's grey image with grey values above the threshold turned to 255 and the rest to 0, in
// place.
cv::Mat ThresholdedMap(const std::string& mapFile) {
  cv::Mat map = LoadMap(mapFile).grey;
  cv::threshold(map, map, kFreeThreshold, 255.0, cv::THRESH_BINARY);
  return map;
}

// Milliseconds since the last call (or since construction).
class StageClock {
 public:
  double Lap() {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
    return ms;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

std::vector<WallSegment> MapConverter::Convert(const std::string& mapFile, ConvertReport* report) {
  CheckSettings(turnWindow, cornerCosine, scale);
  ConvertReport local;
  ConvertReport& r = report ? *report : local;
  r = ConvertReport();
  const auto mark = [this] { *err << '*' << std::flush; };

  *out << "\nStart Atlas Converter ( Ver. 7th December 2010 )\n\n" << "Now Proccessing: " << std::flush;
  StageClock clock;

  // One map-sized byte image serves as the thresholded map and then as `freeSpace`.
  cv::Mat map = ThresholdedMap(mapFile);
  r.loadMs = clock.Lap();
  mark();

  freeSpace.release();
  KeepLargestRegion(map);
  freeSpace = map;
  r.regionMs = clock.Lap();
  mark();

  // The enlargement is implicit in the outline, which is computed from the map pixels' blocks.
  mark();
  OutlineImage outline = EnlargedOutline(freeSpace);
  mark();
  r.outlineMs = clock.Lap();
  mark();

  std::vector<WallSegment> walls = SplitOutline(outline, turnWindow, cornerCosine, scale / 4.0, r.chainCount);
  outline = OutlineImage();
  r.traceMs = clock.Lap();
  // Tracing and splitting run chain by chain; their marks are the same: one after tracing,
  // one per chain, one after splitting.
  *err << std::string(static_cast<std::size_t>(r.chainCount) + 2, '*') << std::flush;

  *err << "\n\nConvert finish!\n" << std::flush;
  *out << "Number of Generated Lines = " << walls.size() << "\n\n" << std::flush;

  clock.Lap();
  r.wallFileError = WriteWallFile(walls, kWallFileName);
  if (!r.wallFileError.empty()) {
    *err << "cannot write wall file \"" << kWallFileName << "\": " << r.wallFileError << "\n" << std::flush;
  }
  r.wallFileMs = clock.Lap();
  return walls;
}

}  // namespace atlas
