// DrawScene: the one drawing code of every picture of a scene.
//
// In painting order: a white ground, the map image (free white, blocked grey) in a thin frame,
// the pieces not reachable from the seed (one hatched mark), the kept subareas filled so that
// neighbours differ, the thin lines and dots between the centres of linked subareas, every
// link as a thick blue segment on its border, the borders too narrow to link in orange, the
// routes (a magenta line on a white casing, a green start circle, a magenta goal square), the
// seed as a gold star, and the legend with its scale bar right of the map.
//
// Every kept subarea is a Polygon mark of class "subarea" whose attributes carry id
// "subarea-ID", data-id, data-area (m2), data-population, data-neighbours (the neighbour of
// each link, in link order) and data-link-widths (each link's border length in metres, in the
// same order); every link is one Line mark of class "link" with data-first, data-second and
// data-width. The scene must pass SceneProblem.
//
//   const Drawing drawing = DrawScene(scene, 4'000'000);
#pragma once

#include "view/drawing.h"
#include "view/scene.h"

namespace atlas {

// The map image in the drawing holds at most `maxBackdropPixels` pixels (at least 1).
Drawing DrawScene(const Scene& scene, long long maxBackdropPixels);

}  // namespace atlas
