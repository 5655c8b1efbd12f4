// PixelPoint and PixelSet: pixel positions of one image grid, and their drawing.
//
// A PixelSet remembers the size of the grid it belongs to and accepts only positions inside
// it, so a set can always be rendered back into an image of that grid.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace atlas {

struct PixelPoint {
  int x = 0;  // column, from the left
  int y = 0;  // row, from the top

  PixelPoint() = default;
  PixelPoint(int x, int y) : x(x), y(y) {}
};

inline bool operator==(const PixelPoint& a, const PixelPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const PixelPoint& a, const PixelPoint& b) { return !(a == b); }

class PixelSet {
 public:
  std::vector<PixelPoint> points;
  int width = 0;
  int height = 0;

  PixelSet() = default;
  PixelSet(int width, int height) : width(width), height(height) {}

  // Appends (x, y) when it lies inside the grid; positions outside are ignored.
  void Add(int x, int y);
  int Size() const { return static_cast<int>(points.size()); }
  bool Empty() const { return points.empty(); }
  // A new 8-bit one-channel image of the grid: 0 at every listed position, 255 elsewhere.
  cv::Mat Render() const;
};

}  // namespace atlas
