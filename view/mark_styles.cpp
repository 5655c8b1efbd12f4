/*
 * Keeps one table of paint styles and serves it two ways: looked up by class name for a painter,
 * or written out whole as an SVG style sheet with the hatch pattern. Both read the same rows, so a
 * changed colour or width reaches both outputs. The table is constant and lives for the whole run,
 * so the references handed out stay valid.
 */
#include "view/mark_styles.h"

#include "view/markup_text.h"

namespace atlas {

namespace {

// Soft fills under dark outlines; blue links, orange warnings, magenta routes, a gold seed.
const MarkStyle kStyles[] = {
    // name, fill, fill opacity, stroke, stroke opacity, width, round, hatched, network
    {"background", "#ffffff", 1.0, "none", 1.0, 0.0, false, false, false},
    {"backdrop-frame", "none", 1.0, "#8c8c8c", 1.0, 1.0, false, false, false},
    {"dropped", "none", 1.0, "none", 1.0, 0.0, false, true, true},
    {"subarea", "", 0.9, "#2f2f2f", 1.0, 0.8, true, false, true},
    {"graph", "none", 1.0, "#303030", 0.75, 0.7, false, false, true},
    {"centre", "#303030", 1.0, "none", 1.0, 0.0, false, false, true},
    {"link", "none", 1.0, "#1f4fd1", 1.0, 2.6, true, false, true},
    {"narrow", "none", 1.0, "#f0540a", 1.0, 2.8, true, false, true},
    {"doorway", "none", 1.0, "#5b1a8b", 1.0, 6.0, false, false, true},
    {"route-casing", "none", 1.0, "#ffffff", 0.85, 6.0, true, false, false},
    {"route-line", "none", 1.0, "#c2185b", 1.0, 3.2, true, false, false},
    {"route-start", "#2e9e44", 1.0, "#ffffff", 1.0, 1.5, false, false, false},
    {"route-goal", "#c2185b", 1.0, "#ffffff", 1.0, 1.5, false, false, false},
    {"seed", "#ffd400", 1.0, "#202020", 1.0, 1.2, true, false, false},
    {"legend-box", "#ffffff", 0.96, "#9a9a9a", 1.0, 1.0, false, false, false},
    {"label", "#202020", 1.0, "none", 1.0, 0.0, false, false, false},
    {"scale-dark", "#202020", 1.0, "#202020", 1.0, 0.8, false, false, false},
    {"scale-light", "#ffffff", 1.0, "#202020", 1.0, 0.8, false, false, false},
    {"room-outline", "none", 1.0, "#202020", 0.9, 1.8, true, false, false},
    {"door-mark", "#ffffff", 1.0, "#202020", 1.0, 1.2, false, false, false},
    {"door-label", "#202020", 1.0, "none", 1.0, 0.0, false, false, false},
    {"room-number", "#202020", 1.0, "none", 1.0, 0.0, false, false, false},
};

// Solid black makes a misspelt class name show up in the picture instead of stopping the drawing.
const MarkStyle kUnknown{"unknown", "#000000", 1.0, "none", 1.0, 0.0, false, false, false};

}  // namespace

const MarkStyle& StyleOf(const std::string& name) {
  for (const MarkStyle& style : kStyles) {
    if (name == style.name) return style;
  }
  return kUnknown;
}

std::string SvgStyleDefinitions(double unit, double networkUnit) {
  using detail::FixedNumber;
  std::string css = "<style>\n";
  for (const MarkStyle& s : kStyles) {
    css += std::string(".") + s.name + "{";
    // A class without a fill of its own leaves it to each mark's fill attribute, which a
    // style sheet's fill would override.
    if (s.hatched || *s.fill != '\0') css += std::string("fill:") + (s.hatched ? "url(#hatch)" : s.fill) + ";";
    if (s.fillOpacity < 1.0) css += "fill-opacity:" + FixedNumber(s.fillOpacity, 3) + ";";
    // The stroke is written without a closing semicolon, so each optional property after it brings
    // its own in front.
    css += std::string("stroke:") + s.stroke;
    if (s.strokeWidth > 0.0) {
      // Design units become the drawing's metres here, and px means one SVG user unit: 2.6 for
      // "link" at a network unit of 0.01 gives 0.026px. Five decimals keep such small widths from
      // being rounded away.
      css += ";stroke-width:" + FixedNumber(s.strokeWidth * (s.network ? networkUnit : unit), 5) + "px";
    }
    if (s.strokeOpacity < 1.0) css += ";stroke-opacity:" + FixedNumber(s.strokeOpacity, 3);
    if (s.round) css += ";stroke-linecap:round;stroke-linejoin:round";
    css += "}\n";
  }
  css += ".label,.door-label,.room-number{font-family:'DejaVu Sans',Verdana,Arial,sans-serif}\n</style>\n";
  // The tile is measured in user units like the strokes. The first rectangle lays the ground over
  // the whole tile, the second a stripe 2 of its 7 units wide on top, and the rotation turns the
  // upright stripes diagonal. The id must stay "hatch", since the rule for hatched classes refers
  // to it.
  const std::string tile = FixedNumber(kHatchTile * unit, 5);
  css += "<pattern id=\"hatch\" patternUnits=\"userSpaceOnUse\" width=\"" + tile + "\" height=\"" + tile +
         "\" patternTransform=\"rotate(45)\"><rect width=\"" + tile + "\" height=\"" + tile + "\" fill=\"" +
         kHatchGround + "\" fill-opacity=\"" + FixedNumber(kHatchGroundOpacity, 3) + "\"/><rect width=\"" +
         FixedNumber(kHatchStripe * unit, 5) + "\" height=\"" + tile + "\" fill=\"" + kHatchLine +
         "\" fill-opacity=\"" + FixedNumber(kHatchLineOpacity, 3) + "\"/></pattern>\n";
  return css;
}

}  // namespace atlas
