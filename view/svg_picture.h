// SvgPicture: the scene as one SVG document (see DrawScene for what it shows).
//
// The user unit is the metre, y down from the picture's top-left corner; the width and height
// attributes give the picture about 1,400 pixels across at its natural size. Marks become
// elements with their class, and the classes' paint comes from one <style> sheet; the map
// image is an embedded PNG data URI. Every kept subarea is one
// <polygon class="subarea" id="subarea-ID" data-id data-area data-population data-neighbours
// data-link-widths>, every link one <line class="link" data-first data-second data-width>,
// which is what the HTML page's script reads. The same scene gives the same bytes.
//
//   const std::string svg = SvgPicture(scene);
#pragma once

#include <string>

#include "view/drawing.h"
#include "view/scene.h"

namespace atlas {

struct SvgOptions {
  // The embedded map image holds at most this many pixels; larger maps are scaled down.
  long long maxPixels = 4'000'000;
};

// The <svg> document, with its XML declaration. Throws std::invalid_argument naming the
// field when SceneProblem finds one, or when `options.maxPixels` is below 1.
std::string SvgPicture(const Scene& scene, const SvgOptions& options = SvgOptions());

// The same drawing as a bare <svg> element, to be placed inline in an HTML page.
std::string SvgElement(const Scene& scene, const SvgOptions& options = SvgOptions());

// The <svg> element of any drawing.
std::string SvgElementOf(const Drawing& drawing);

// The picture's size in metres as DrawScene lays it out: map, margins and legend.
struct PictureSize {
  double width = 0.0;
  double height = 0.0;
};
PictureSize PictureSizeOf(const Scene& scene);

}  // namespace atlas
