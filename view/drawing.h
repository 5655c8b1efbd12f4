// Drawing: the picture of a scene as a flat list of marks, before it becomes SVG text or pixels.
//
// SvgPicture writes the marks as SVG elements and PngPicture paints the same marks with Cairo,
// so the two pictures come from one drawing code (scene_drawing.cpp) and one style table
// (mark_styles.h). Coordinates are picture metres, y down from the top-left corner; sizes of
// lines and text are in the same metres.
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "geometry/vec2.h"

namespace atlas {

enum class MarkShape {
  GroupStart,  // opens an SVG <g> with `attributes`; painting ignores it
  GroupEnd,
  Polygon,     // `points`, closed
  Rings,       // several closed rings in one mark: `points` split by `ringSizes`
  Polyline,    // `points`, open
  Line,        // points[0] to points[1]
  Circle,      // centre points[0], `size` the radius
  Square,      // top-left points[0], `size` the side
  Rect,        // top-left points[0], `size` by `height`
  Text,        // baseline start (or middle, when `centred`) at points[0], `size` the font size
  Backdrop,    // the drawing's backdrop image over the map's rectangle
};

struct Mark {
  MarkShape shape = MarkShape::Polygon;
  std::string styleClass;  // a class of mark_styles.h
  std::string fill;        // "#rrggbb" instead of the class's fill; empty keeps it
  std::vector<Vec2> points;
  std::vector<int> ringSizes;
  double size = 0.0;
  double height = 0.0;
  std::string text;
  bool bold = false;
  bool centred = false;
  // Extra SVG attributes, already escaped, each with its leading space: ` id="subarea-7"`.
  std::string attributes;
};

struct Drawing {
  double width = 0.0;
  double height = 0.0;
  double unit = 0.0;  // metres per design unit, see PictureLayout
  // Metres per design unit of the network's lines: `unit`, or down to half of it where the
  // subareas are small, so that dense networks are not buried under their own links.
  double networkUnit = 0.0;
  std::string title;
  // The map image to lay under the marks, and the rectangle it covers.
  cv::Mat backdrop;
  Vec2 backdropCorner;
  double backdropWidth = 0.0;
  double backdropHeight = 0.0;
  std::vector<Mark> marks;
};

}  // namespace atlas
