// StageFiles: the files one pipeline run leaves behind, named by the caller: the wall file and
// the debug images of the decomposition.
//
// The wall file is written when `wallFile` names one. The debug images (the graph after the
// walls, after the cuts and after the triangulation as "0000.png" to "0002.png", and the final
// pieces as "Polygons.png") are drawn only when `imageFolder` names an existing folder: a
// picture of a large map takes longer than the decomposition itself. An image that cannot be
// written is skipped, and its reason given back. Every file is replaced whole (ReplaceFile): a
// failed write leaves the previous file as it was.
//
//   const StageFiles files = WorkingDirectoryFiles();   // "atlas.txt" and "Images"
//   const std::string reason = files.WriteWalls(walls);  // empty when written
#pragma once

#include <string>
#include <vector>

#include "geometry/convex_decomposition.h"
#include "geometry/wall_segment.h"

namespace atlas {

struct StageFiles {
  std::string wallFile;     // empty: none
  std::string imageFolder;  // empty: no images

  // Writes the wall file; answers why it could not be written, or an empty text.
  [[nodiscard]] std::string WriteWalls(const std::vector<WallSegment>& walls) const;
  // The image of the graph after stage 0, 1 or 2 of the decomposition, as "NNNN.png", and the
  // final pieces, as "Polygons.png". Each answers why the image could not be written, or an
  // empty text when it was (or none was wanted); `file` receives the image's file name.
  [[nodiscard]] std::string SaveGraphStage(int stage, const std::vector<GraphPoint>& points, const std::vector<GraphEdge>& edges,
                             std::string& file) const;
  [[nodiscard]] std::string SavePieces(const ConvexDecomposition& decomposition, std::string& file) const;
};

// What the component and `atlas network` leave in the working directory: "atlas.txt", and the
// images in "Images" when that folder exists.
StageFiles WorkingDirectoryFiles();

}  // namespace atlas
