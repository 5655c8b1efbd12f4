// GeoJsonDocument: the kept network as a GeoJSON FeatureCollection, for GIS tools and scripts.
//
// With a geographic placement the file is RFC 7946's: longitude and latitude on WGS84, no "crs"
// member. Otherwise the coordinates are metres of the map frame (or of the world frame the
// placement names), which the top-level "frame" member states and a "crs" member names as a
// local engineering frame, so that GDAL and QGIS read metres, not degrees. "map" names the map.
// A scene built from its map (its seed known) also holds "kept": {"area", "freeRegionArea" (m2),
// "share"}, what the command line's "kept:" line says.
// Features, in this order (a layer other than kAll keeps only its own geometry type, for tools
// that take one type per layer):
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

#include "view/geo_placement.h"
#include "view/scene.h"

namespace atlas {

enum class GeoJsonLayer { kAll, kSubareas, kLinks, kRoutes, kRooms, kDoors };

// Throws std::invalid_argument naming the field when SceneProblem finds one.
std::string GeoJsonDocument(const Scene& scene, const GeoPlacement& placement = {},
                            GeoJsonLayer layer = GeoJsonLayer::kAll);

}  // namespace atlas
