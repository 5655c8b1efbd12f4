/*
 * Turns a grey image into wall segments, working on images where 0 marks the pixels of interest.
 * ConvertImage thresholds, keeps the largest free region, enlarges it four times, takes the ring
 * of pixels around it, walks that ring into chains and cuts the chains at corners. The region
 * search and the chain walk erase pixels as they visit them; this is how they advance and end, and
 * it uses up their input image.
 */
#include "tests/oracle/converter_oracle.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <ostream>
#include <utility>

#include "geometry/vec2.h"

namespace atlas {
namespace oracle {
namespace {

// Counts both end points, so a wall ending at a corner spans at least 7 chain steps; the last wall
// of a chain may be shorter.
constexpr int kMinimumPiecePoints = 8;

// Pixels outside the image count as not zero, so callers can probe neighbours without checking the
// edges.
bool IsZeroAt(const cv::Mat& image, int x, int y) {
  return x >= 0 && x < image.cols && y >= 0 && y < image.rows && image.ptr<uchar>(y)[x] == 0;
}

bool TouchesFreeAtSide(const cv::Mat& image, int x, int y) {
  return IsZeroAt(image, x - 1, y) || IsZeroAt(image, x, y - 1) || IsZeroAt(image, x + 1, y) ||
         IsZeroAt(image, x, y + 1);
}

bool TouchesFreeAtCorner(const cv::Mat& image, int x, int y) {
  return IsZeroAt(image, x - 1, y - 1) || IsZeroAt(image, x - 1, y + 1) || IsZeroAt(image, x + 1, y - 1) ||
         IsZeroAt(image, x + 1, y + 1);
}

// The order left, up, right, down fixes the direction of a chain. With no zero neighbour the same
// pixel comes back; TraceChain has already set it to 255, so the walk stops.
PixelPoint NextChainStep(const cv::Mat& image, int x, int y) {
  if (IsZeroAt(image, x - 1, y)) return PixelPoint(x - 1, y);
  if (IsZeroAt(image, x, y - 1)) return PixelPoint(x, y - 1);
  if (IsZeroAt(image, x + 1, y)) return PixelPoint(x + 1, y);
  if (IsZeroAt(image, x, y + 1)) return PixelPoint(x, y + 1);
  return PixelPoint(x, y);
}

Vec2 ScaledPoint(const PixelPoint& p, double pixelSize) { return Vec2(p.x * pixelSize, p.y * pixelSize); }

Vec2 UnitStep(const PixelPoint& from, const PixelPoint& to) {
  Vec2 step(to.x - from.x, to.y - from.y);
  step.Normalise();
  return step;
}

bool IsCut(const Chain& chain, int turnWindow, double cornerCosine, int j, int count, int minimumPoints) {
  if (count < minimumPoints) return false;
  // A cosine of 1 is straight on and 0 a right angle, so anything above the limit turns too little
  // to cut.
  if (TurnCosine(chain, turnWindow, j) > cornerCosine) return false;
  return IsCorner(chain, turnWindow, j);
}

}  // namespace

void PixelSet::Add(int x, int y) {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  points.emplace_back(x, y);
}

cv::Mat PixelSet::Render() const {
  cv::Mat image(height, width, CV_8UC1, cv::Scalar(255));
  for (const PixelPoint& p : points) image.ptr<uchar>(p.y)[p.x] = 0;
  return image;
}

PixelSet LargestRegion(cv::Mat& image, Connectivity connectivity) {
  PixelPoint scan;
  PixelSet best = NextRegion(image, connectivity, &scan);
  for (;;) {
    PixelSet candidate = NextRegion(image, connectivity, &scan);
    if (candidate.Empty()) break;
    // Strictly larger, so of equal regions the first in scan order wins.
    if (candidate.Size() > best.Size()) best = std::move(candidate);
  }
  return best;
}

PixelSet NextRegion(cv::Mat& image, Connectivity connectivity, PixelPoint* scanFrom) {
  PixelSet set(image.cols, image.rows);
  const PixelPoint from = scanFrom ? *scanFrom : PixelPoint();
  for (int y = from.y; y < image.rows; ++y) {
    const uchar* row = image.ptr<uchar>(y);
    for (int x = (y == from.y ? from.x : 0); x < image.cols; ++x) {
      if (row[x] != 0) continue;
      // Everything before this pixel in scan order is already non-zero, so the next call can
      // resume here instead of at the top.
      if (scanFrom) *scanFrom = PixelPoint(x, y);
      FloodFill(image, x, y, set, connectivity);
      return set;
    }
  }
  if (scanFrom) *scanFrom = PixelPoint(0, image.rows);
  return set;
}

// A pixel may be pushed by several neighbours; setting it to 255 on the first visit makes later
// copies skip, so it enters the set once. The explicit stack keeps a large region from exhausting
// the call stack.
void FloodFill(cv::Mat& image, int x, int y, PixelSet& set, Connectivity connectivity) {
  std::vector<PixelPoint> stack;
  stack.emplace_back(x, y);
  while (!stack.empty()) {
    const PixelPoint p = stack.back();
    stack.pop_back();
    if (p.x < 0 || p.x >= image.cols || p.y < 0 || p.y >= image.rows) continue;
    uchar& pixel = image.ptr<uchar>(p.y)[p.x];
    if (pixel != 0) continue;
    set.Add(p.x, p.y);
    pixel = 255;
    stack.emplace_back(p.x + 1, p.y);
    stack.emplace_back(p.x - 1, p.y);
    stack.emplace_back(p.x, p.y + 1);
    stack.emplace_back(p.x, p.y - 1);
    if (connectivity == Connectivity::kEight) {
      stack.emplace_back(p.x + 1, p.y + 1);
      stack.emplace_back(p.x + 1, p.y - 1);
      stack.emplace_back(p.x - 1, p.y + 1);
      stack.emplace_back(p.x - 1, p.y - 1);
    }
  }
}

cv::Mat Enlarge(const cv::Mat& image) {
  cv::Mat enlarged(image.rows * 2, image.cols * 2, CV_8UC1, cv::Scalar(255));
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) {
      if (image.ptr<uchar>(y)[x] != 0) continue;
      // Each pixel becomes a 2 by 2 block: (3, 5) fills columns 6 and 7 of rows 10 and 11.
      const int column = 2 * x;
      enlarged.ptr<uchar>(2 * y)[column] = 0;
      enlarged.ptr<uchar>(2 * y)[column + 1] = 0;
      enlarged.ptr<uchar>(2 * y + 1)[column] = 0;
      enlarged.ptr<uchar>(2 * y + 1)[column + 1] = 0;
    }
  }
  return enlarged;
}

PixelSet OuterBoundary(const cv::Mat& image, Connectivity connectivity) {
  PixelSet outline(image.cols, image.rows);
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) {
      if (image.ptr<uchar>(y)[x] == 0) continue;
      // Corner contact adds the diagonal pixels that join the ring side to side; NextChainStep
      // takes no diagonal steps, so chains would break there without them.
      if (TouchesFreeAtSide(image, x, y) ||
          (connectivity == Connectivity::kEight && TouchesFreeAtCorner(image, x, y))) {
        outline.Add(x, y);
      }
    }
  }
  return outline;
}

std::vector<Chain> TraceChains(cv::Mat& image) {
  std::vector<Chain> chains;
  // Every pixel before the last start is 255 for good, so each scan resumes there.
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) {
      if (image.ptr<uchar>(y)[x] == 0) chains.push_back(TraceChain(image, x, y));
    }
  }
  return chains;
}

Chain TraceChain(cv::Mat& image, int x, int y) {
  Chain chain;
  PixelPoint at(x, y);
  while (IsZeroAt(image, at.x, at.y)) {
    chain.push_back(at);
    image.ptr<uchar>(at.y)[at.x] = 255;
    at = NextChainStep(image, at.x, at.y);
  }
  return chain;
}

std::vector<WallSegment> SplitChains(const std::vector<Chain>& chains, int turnWindow, double cornerCosine,
                                     double pixelSize, std::ostream& marks) {
  std::vector<WallSegment> walls;
  for (auto chain = chains.rbegin(); chain != chains.rend(); ++chain) {
    const std::vector<WallSegment> pieces = SplitChain(*chain, turnWindow, cornerCosine, pixelSize, kMinimumPiecePoints);
    marks << '*';
    // Chains and their walls come out backwards: chains A and B with walls a1 a2 and b1 b2 give b2
    // b1 a2 a1. Each wall keeps its own direction.
    walls.insert(walls.end(), pieces.rbegin(), pieces.rend());
  }
  return walls;
}

std::vector<WallSegment> SplitChain(const Chain& chain, int turnWindow, double cornerCosine, double pixelSize,
                                    int minimumPoints) {
  std::vector<WallSegment> walls;
  const int n = static_cast<int>(chain.size());
  if (n == 0) return walls;
  Vec2 start = ScaledPoint(chain[0], pixelSize);
  int count = 1;
  for (int j = 1; j < n; ++j) {
    ++count;
    const bool last = j == n - 1;
    // The last point ends a wall whatever the count; a chain of one point never gets here and
    // gives no wall.
    if (!last && !IsCut(chain, turnWindow, cornerCosine, j, count, minimumPoints)) continue;
    const Vec2 end = ScaledPoint(chain[j], pixelSize);
    walls.emplace_back(start, end - start);
    start = end;
    // The cut point belongs to both walls, so the new count starts at 1.
    count = 1;
  }
  return walls;
}

PixelPoint ChainPoint(const Chain& chain, int i) {
  const int n = static_cast<int>(chain.size());
  int index = i % n;
  // The remainder keeps the sign of i: with n = 10, i = -3 gives -3 and then 7, which reads the
  // chain as a ring.
  if (index < 0) index += n;
  return chain[index];
}

double TurnCosine(const Chain& chain, int turnWindow, int k) {
  const int w = turnWindow % static_cast<int>(chain.size());
  const PixelPoint p = ChainPoint(chain, k);
  const Vec2 u = UnitStep(ChainPoint(chain, k - w), p);
  const Vec2 v = UnitStep(p, ChainPoint(chain, k + w));
  return u.Dot(v.x, v.y);
}

double TurnChange(const Chain& chain, int turnWindow, int k) {
  // Adding 1.0 cancels on paper but rounds both cosines first, so dropping it could alter tiny
  // differences that IsCorner compares.
  return std::fabs((TurnCosine(chain, turnWindow, k - 1) + 1.0) - (TurnCosine(chain, turnWindow, k + 1) + 1.0));
}

bool IsCorner(const Chain& chain, int turnWindow, int k) {
  const double here = TurnChange(chain, turnWindow, k);
  // Strict on both sides: a run of equal changes holds no corner.
  return TurnChange(chain, turnWindow, k - 1) < here && TurnChange(chain, turnWindow, k + 1) < here;
}

Conversion ConvertImage(const cv::Mat& grey, int turnWindow, double cornerCosine, double scale, std::ostream& marks) {
  Conversion result;
  cv::Mat thresholded(grey.rows, grey.cols, CV_8UC1);
  // Values up to 20 become 0, which is free space, and 21 upwards become 255.
  cv::threshold(grey, thresholded, 20.0, 255.0, cv::THRESH_BINARY);
  marks << '*';
  // Four-way contact keeps areas that meet only diagonally apart.
  result.freeSpace = LargestRegion(thresholded, Connectivity::kFour).Render();
  marks << '*';
  const cv::Mat fourTimes = Enlarge(Enlarge(result.freeSpace));
  marks << '*';
  const PixelSet outline = OuterBoundary(fourTimes, Connectivity::kEight);
  marks << '*';
  cv::Mat outlineImage = outline.Render();
  marks << '*';
  const std::vector<Chain> chains = TraceChains(outlineImage);
  result.chainCount = static_cast<int>(chains.size());
  marks << '*';
  // Two doublings made each pixel four across, so a scale of 0.1 becomes 0.025 per enlarged pixel.
  result.walls = SplitChains(chains, turnWindow, cornerCosine, scale / 4.0, marks);
  marks << '*';
  return result;
}

}  // namespace oracle
}  // namespace atlas
