// The wall file: every wall of a conversion as text, for people and older tools to read.
//
// A Shift-JIS comment line, an empty line, "Walls{", one line per wall with its start and end
// point ("\tx1, y1, x2, y2;", four decimals, y measured upwards from the largest start y and
// 0.0), and "}". Lines end in "\n".
#pragma once

#include <string>
#include <vector>

#include "geometry/wall_segment.h"

namespace atlas {

// The name of the wall file, in the current directory.
constexpr const char* kWallFileName = "atlas.txt";

// The first line of the wall file, without its line end: Shift-JIS for
// "#Atlas画像から変換された環境データ" (environment data converted from the map image).
extern const char kWallFileComment[];

// The file's y origin: the largest start y of the walls, and at least 0.0. End points do not
// count, so an end point may lie above it and get a negative y.
double WallFileOrigin(const std::vector<WallSegment>& walls);

// The whole text of the wall file of `walls`; the caller writes it.
std::string WallFileText(const std::vector<WallSegment>& walls);

}  // namespace atlas
