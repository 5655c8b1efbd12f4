// The picture of a network that was not built here: one read from a running component's area
// service or from a network JSON, given as area records (NetworkOfRecords gives its route search).
//
// The records carry the kept subareas and their links only, so the scene has no dropped pieces
// and no narrow borders, its seed is not known and the legend leaves out the wall and generated
// counts. A link's border runs from the record's p1 to p2, the first border to that neighbour.
//
//   const Scene scene = SceneOfRecords(areas, map, 0.1, "atlas.png", 0.5);
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "network/area_records.h"
#include "view/scene.h"

namespace atlas {

// The scene of `areas` on the map image `map` (8-bit grey, 20 or less free) at `metresPerPixel`.
Scene SceneOfRecords(const std::vector<AreaRecord>& areas, const cv::Mat& map, double metresPerPixel,
                     const std::string& mapName, double robotRadius);

// Why `areas` cannot be a network built from a map `width` x `height` metres in size (a vertex
// off it: built from another map or scale, or written in a map YAML's world frame), as
// "subarea 7 reaches 61.2,3, outside x 0 to 60, y 0 to 40 m"; empty when every vertex is on it.
std::string OffMapProblem(const std::vector<AreaRecord>& areas, double width, double height);

}  // namespace atlas
