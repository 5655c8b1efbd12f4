// PngPicture: the scene's drawing painted with Cairo at a chosen number of pixels per metre.
//
// The marks are the very ones SvgPicture writes (DrawScene), painted with the same style table
// (mark_styles.h), so the SVG and the PNG come from one drawing code. Why Cairo itself and not
// the SVG rendered by librsvg: librsvg drew the same picture four to five times slower, and a
// hatched fill or a clip over thousands of pieces cost it seconds on a large map (see
// view/README.md for the figures). Text uses Cairo's own font selection of "DejaVu Sans".
//
//   const std::vector<unsigned char> png = PngPicture(scene, {20.0});  // 20 px per metre
#pragma once

#include <vector>

#include "view/drawing.h"
#include "view/scene.h"

namespace atlas {

struct PngOptions {
  double pixelsPerMetre = 20.0;
  // Pictures above this many pixels are refused rather than allocated.
  long long maxPixels = 100'000'000;
};

// The PNG file's bytes (8-bit RGB), PngSizeOf(scene, pixelsPerMetre) in size. Throws
// std::invalid_argument for an unusable scene or options (naming the field and the value),
// std::runtime_error when Cairo or the image library fail.
std::vector<unsigned char> PngPicture(const Scene& scene, const PngOptions& options = PngOptions());

// The pixel size that PngPicture gives the scene at `pixelsPerMetre`: the picture's size in
// metres times it, rounded, at least 1 by 1.
struct PixelSize {
  int columns = 0;
  int rows = 0;
};
PixelSize PngSizeOf(const Scene& scene, double pixelsPerMetre);

// Paints `drawing` onto a picture of `size` pixels, as 8-bit BGR.
cv::Mat PaintDrawing(const Drawing& drawing, PixelSize size);

}  // namespace atlas
