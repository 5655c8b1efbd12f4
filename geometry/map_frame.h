// MapFrame: the y-up map frame of a map image, and the one place that turns image coordinates
// into it.
//
// The image frame has its origin at the image's top-left corner with y running down (metres,
// or pixels); the map frame, in which walls, pieces, subareas, borders and routes live, has its
// origin at the image's bottom-left corner with y running up, in metres. Peers rely on the map
// frame, so every flip goes through here.
//
//   const MapFrame frame(image.rows, 0.05);
//   const WallSegment wall = frame.FromImage(imageWall);  // (x1, y1)-(x2, y2) -> (x1, H s - y1)-(x2, H s - y2)
//   const Vec2 seed = frame.PixelPoint(column, row);     // (column s, (H - row) s)
#pragma once

#include <vector>

#include "geometry/vec2.h"
#include "geometry/wall_segment.h"

namespace atlas {

class MapFrame {
 public:
  MapFrame(int heightInPixels, double metresPerPixel) : imageHeight(heightInPixels), scale(metresPerPixel) {}

  // A point of the image frame, in metres.
  Vec2 FromImage(const Vec2& p) const { return Vec2(p.x, Top() - p.y); }
  // A segment of the image frame, in metres: its start flipped and its direction's y turned.
  WallSegment FromImage(const WallSegment& s) const {
    return WallSegment(FromImage(s.start), Vec2(s.direction.x, -s.direction.y));
  }
  std::vector<WallSegment> FromImage(std::vector<WallSegment> segments) const {
    for (WallSegment& s : segments) s = FromImage(s);
    return segments;
  }
  // The corner of pixel (column, row) nearest the image's top-left corner.
  Vec2 PixelPoint(int column, int row) const { return Vec2(column * scale, (imageHeight - row) * scale); }

  // The image's height in metres: the map frame's y of the image's top edge.
  double Top() const { return imageHeight * scale; }

  int imageHeight;  // pixels
  double scale;     // metres per pixel
};

}  // namespace atlas
