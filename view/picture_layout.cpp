/*
 * Derives every length of a picture from the map's size in metres and the number of legend lines,
 * through a unit of a thousandth of the map's longer side.
 */
#include "view/picture_layout.h"

#include <algorithm>

namespace atlas {

namespace {

// In design units: the legend's box and the rows it stacks (see svg_legend.cpp).
constexpr double kMargin = 24.0;
constexpr double kLegendWidth = 360.0;
constexpr double kLegendFixedHeight = 48.0 + 16.0 + 8 * 24.0 + 16.0 + 56.0;
constexpr double kFactLine = 20.0;

}  // namespace

PictureLayout LayoutFor(const Scene& scene, int legendLines) {
  PictureLayout layout;
  layout.mapWidth = scene.WidthMetres();
  layout.mapHeight = scene.HeightMetres();
  layout.unit = std::max(layout.mapWidth, layout.mapHeight) / 1000.0;
  layout.margin = kMargin * layout.unit;
  layout.legendX = layout.margin + layout.mapWidth + layout.margin;
  layout.legendY = layout.margin;
  layout.legendWidth = kLegendWidth * layout.unit;
  layout.legendHeight = (kLegendFixedHeight + legendLines * kFactLine) * layout.unit;
  layout.width = layout.legendX + layout.legendWidth + layout.margin;
  // The taller column sets the height: a 40 by 20 m map has a unit of 0.04, so a legend with 5
  // lines takes (328 + 100) * 0.04 = 17.12 m and the map decides.
  layout.height = layout.margin + std::max(layout.mapHeight, layout.legendHeight) + layout.margin;
  return layout;
}

}  // namespace atlas
