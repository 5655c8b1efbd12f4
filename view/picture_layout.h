// Where the parts of a picture go: the map at the top left, the legend to its right, all in
// metres of the picture (y down), with sizes of lines and text in a design unit that keeps
// every picture in the same proportions whatever the map's size.
//
// The unit is the map's longer side over 1000: drawn 1000 units long, the map's strokes and
// text look the same for a 10 m room and a 100 m floor.
//
//   const PictureLayout layout = LayoutFor(scene);
//   svgX = layout.X(p.x);  svgY = layout.Y(p.y);  strokeWidth = 2 * layout.unit;
#pragma once

#include "view/scene.h"

namespace atlas {

struct PictureLayout {
  double unit = 0.0;
  double margin = 0.0;
  double mapWidth = 0.0;
  double mapHeight = 0.0;
  double legendX = 0.0;
  double legendY = 0.0;
  double legendWidth = 0.0;
  double legendHeight = 0.0;
  double width = 0.0;
  double height = 0.0;

  // A map-frame point (y up) in picture coordinates (y down).
  double X(double x) const { return margin + x; }
  double Y(double y) const { return margin + mapHeight - y; }
};

// The layout for a scene whose legend holds `legendLines` lines of facts below its title.
PictureLayout LayoutFor(const Scene& scene, int legendLines);

}  // namespace atlas
