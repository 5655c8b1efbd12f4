// The straightforward map converter, kept as the oracle of the fast one (test-only code).
//
// Every step as the conversion was first written: the largest region as a list of positions
// found by a stack flood fill, two doublings into 4W x 4H images, the outline collected
// pixel by pixel with eight-neighbour testing, rendered into a 4W x 4H outline image, traced
// chain by chain, and every chain split at its corners. Slow and memory-hungry on purpose:
// it is the reference the fast converter in vectorize/ must match exactly.
#pragma once

#include <opencv2/core.hpp>

#include <iosfwd>
#include <vector>

#include "geometry/wall_segment.h"
#include "vectorize/pixel_point.h"

namespace atlas {
namespace oracle {

enum class Connectivity { kFour, kEight };

class PixelSet {
 public:
  std::vector<PixelPoint> points;
  int width = 0;
  int height = 0;

  PixelSet() = default;
  PixelSet(int imageWidth, int imageHeight) : width(imageWidth), height(imageHeight) {}

  void Add(int x, int y);
  int Size() const { return static_cast<int>(points.size()); }
  bool Empty() const { return points.empty(); }
  cv::Mat Render() const;
};

using Chain = std::vector<PixelPoint>;

PixelSet LargestRegion(cv::Mat& image, Connectivity connectivity);
PixelSet NextRegion(cv::Mat& image, Connectivity connectivity, PixelPoint* scanFrom = nullptr);
void FloodFill(cv::Mat& image, int x, int y, PixelSet& set, Connectivity connectivity);
cv::Mat Enlarge(const cv::Mat& image);
PixelSet OuterBoundary(const cv::Mat& image, Connectivity connectivity);
std::vector<Chain> TraceChains(cv::Mat& image);
Chain TraceChain(cv::Mat& image, int x, int y);
std::vector<WallSegment> SplitChains(const std::vector<Chain>& chains, int turnWindow, double cornerCosine,
                                     double pixelSize, std::ostream& marks);
std::vector<WallSegment> SplitChain(const Chain& chain, int turnWindow, double cornerCosine, double pixelSize,
                                    int minimumPoints);
PixelPoint ChainPoint(const Chain& chain, int i);
double TurnCosine(const Chain& chain, int turnWindow, int k);
double TurnChange(const Chain& chain, int turnWindow, int k);
bool IsCorner(const Chain& chain, int turnWindow, int k);

// What one conversion of a grey image gives: the walls (image frame, metres), the kept
// free-space image and the number of traced chains.
struct Conversion {
  std::vector<WallSegment> walls;
  cv::Mat freeSpace;
  int chainCount = 0;
};

// The conversion of an 8-bit grey image already loaded, from the threshold to the split
// chains; the progress marks go to `marks`.
Conversion ConvertImage(const cv::Mat& grey, int turnWindow, double cornerCosine, double scale, std::ostream& marks);

}  // namespace oracle
}  // namespace atlas
