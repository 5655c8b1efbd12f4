#include "vectorize/map_converter.h"

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "vectorize/chain_splitting.h"
#include "vectorize/chain_tracing.h"
#include "vectorize/outline.h"
#include "vectorize/pixel_set.h"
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

cv::Mat ThresholdedMap(const std::string& mapFile) {
  cv::Mat loaded = LoadMapImage(mapFile);
  cv::Mat thresholded(loaded.rows, loaded.cols, CV_8UC1);
  cv::threshold(loaded, thresholded, kFreeThreshold, 255.0, cv::THRESH_BINARY);
  return thresholded;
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

  cv::Mat thresholded = ThresholdedMap(mapFile);
  r.loadMs = clock.Lap();
  mark();

  PixelSet region = LargestRegion(thresholded, Connectivity::kFour);
  freeSpace.release();
  freeSpace = region.Render();
  region = PixelSet();
  thresholded.release();
  r.regionMs = clock.Lap();
  mark();

  cv::Mat twice = Enlarge(freeSpace);
  cv::Mat fourTimes = Enlarge(twice);
  twice.release();
  r.enlargeMs = clock.Lap();
  mark();

  PixelSet outline = OuterBoundary(fourTimes, Connectivity::kEight);
  fourTimes.release();
  mark();
  cv::Mat outlineImage = outline.Render();
  outline = PixelSet();
  r.outlineMs = clock.Lap();
  mark();

  const std::vector<Chain> chains = TraceChains(outlineImage);
  r.chainCount = static_cast<int>(chains.size());
  r.traceMs = clock.Lap();
  mark();

  std::vector<WallSegment> walls = SplitChains(chains, turnWindow, cornerCosine, scale / 4.0, *err);
  r.splitMs = clock.Lap();
  mark();

  outlineImage.release();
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
