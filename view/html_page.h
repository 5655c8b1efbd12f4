// HtmlPage: one self-contained HTML file to explore the network in any browser, from disk.
//
// The page holds the SvgPicture drawing inline, its style and its script; it loads nothing
// from anywhere. Wheel zooms at the pointer, dragging pans, "Fit" shows the whole picture;
// hovering a subarea shows its id, area, population, neighbours and link widths in the side
// panel, a click pins it (a click on a neighbour's id jumps there); the search box jumps to a
// subarea id; when the scene has routes, the panel lists them and a click shows one alone.
// The panel also lists the legend's facts. The same scene gives the same bytes.
//
//   const std::string html = HtmlPage(scene);
#pragma once

#include <string>

#include "view/scene.h"
#include "view/svg_picture.h"

namespace atlas {

// Throws std::invalid_argument as SvgPicture does.
std::string HtmlPage(const Scene& scene, const SvgOptions& options = SvgOptions());

}  // namespace atlas
