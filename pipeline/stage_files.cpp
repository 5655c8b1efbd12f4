#include "pipeline/stage_files.h"

#include "vectorize/wall_file.h"

namespace atlas {

StageFiles WorkingDirectoryFiles() { return StageFiles{kWallFileName, "Images"}; }

std::string StageFiles::WriteWalls(const std::vector<WallSegment>& walls) const {
  if (wallFile.empty()) return std::string();
  return WriteWallFile(walls, wallFile);
}

}  // namespace atlas
