// How each class of mark is painted: one table for the SVG's style sheet and Cairo's painting.
//
// Widths are in design units (see PictureLayout) and scale with the picture.
//
//   const MarkStyle& link = StyleOf("link");  // blue, 3.2 units wide, round caps
#pragma once

#include <string>

namespace atlas {

struct MarkStyle {
  const char* name = "";
  const char* fill = "none";  // "#rrggbb", "none", or "" where every mark brings its own
  double fillOpacity = 1.0;
  const char* stroke = "none";
  double strokeOpacity = 1.0;
  double strokeWidth = 0.0;
  bool round = false;  // round caps and joins
  bool hatched = false;  // filled with the grey hatch instead of `fill`
  // Widths in the drawing's network unit, which thins the network's lines on a dense network.
  bool network = false;
};

// The style of `name`; a style that fills black and strokes nothing for an unknown name.
const MarkStyle& StyleOf(const std::string& name);

// The SVG style sheet of every class at `unit` metres per design unit (`networkUnit` for the
// network's classes), hatch pattern included (a <style> element and a <pattern id="hatch">,
// to be placed in <defs>).
std::string SvgStyleDefinitions(double unit, double networkUnit);

// The hatch: stripes over a light, half-transparent ground, so the map still shows through.
constexpr double kHatchTile = 7.0;  // design units
constexpr double kHatchStripe = 2.0;
constexpr const char* kHatchGround = "#e8e8e8";
constexpr double kHatchGroundOpacity = 0.55;
constexpr const char* kHatchLine = "#9a9a9a";
constexpr double kHatchLineOpacity = 0.8;

}  // namespace atlas
