// GeoJsonDocument: the kept network as a GeoJSON FeatureCollection, for GIS tools and scripts.
//
// The layout is RFC 7946's, but the coordinates are metres of the map frame, which the
// top-level "frame" member states; "map" names the map. Features, in this order:
//   - one Polygon per kept subarea, its outer ring closed and counter-clockwise; properties
//     {"kind": "subarea", "id", "population", "area" (m2), "neighbours" (ids, each once, in
//     link order)};
//   - one LineString per link border, each pair of links once; properties {"kind": "link",
//     "first", "second" (the ids), "width" (m)};
//   - one LineString per route of two points or more; properties {"kind": "route", "route"
//     (its index in the scene), "subareas" (ids, start's first)}.
// Coordinates are the shortest numbers that read back to the scene's doubles. One feature per
// line; the same scene gives the same bytes.
//
//   const std::string geojson = GeoJsonDocument(scene);
#pragma once

#include <string>

#include "view/scene.h"

namespace atlas {

// Throws std::invalid_argument naming the field when SceneProblem finds one.
std::string GeoJsonDocument(const Scene& scene);

}  // namespace atlas
