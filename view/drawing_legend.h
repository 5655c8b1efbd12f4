// The legend of a picture: the map's name, the network's facts, a key of every mark and a
// metre scale bar, drawn into the box that PictureLayout keeps right of the map. The facts
// serve the HTML page's panel too.
#pragma once

#include <string>
#include <vector>

#include "view/drawing.h"
#include "view/picture_layout.h"
#include "view/scene.h"

namespace atlas::detail {

// The legend's lines of facts, as plain text (UTF-8), in the order drawn.
std::vector<std::string> LegendFacts(const Scene& scene);

// The longest of 1, 2 or 5 times a power of ten metres that is at most `limit` metres.
double ScaleBarLength(double limit);

// Appends the legend's marks to `drawing`.
void DrawLegend(Drawing& drawing, const Scene& scene, const PictureLayout& layout,
                const std::vector<std::string>& facts);

// The points of a five-pointed star around `centre` (y down), its tips `radius` away.
std::vector<Vec2> StarPoints(const Vec2& centre, double radius);

}  // namespace atlas::detail
