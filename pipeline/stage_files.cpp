#include "pipeline/stage_files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "pipeline/parameter_defaults.h"
#include "pipeline/replace_file.h"
#include "pipeline/stage_images.h"
#include "mapio/image_codecs.h"
#include "vectorize/wall_file.h"

namespace atlas {

namespace {

// Without the folder nothing is drawn: a canvas of a large map takes longer than the whole
// decomposition.
bool ImagesWanted(const std::string& folder) {
  std::error_code missing;
  return !folder.empty() && std::filesystem::is_directory(folder, missing);
}

// The network does not depend on a debug image: one that cannot be encoded or written is
// skipped with its reason, and the previous file under its name stays as it was.
std::string SaveImage(const std::string& file, const cv::Mat& image) {
  std::vector<std::uint8_t> png;
  try {
    if (!EncodePng(image, png)) return "the image cannot be encoded as PNG";
  } catch (const cv::Exception&) {
    return "the image cannot be encoded as PNG";
  } catch (const ImageCodecsUnavailable& e) {
    return e.what();
  }
  return ReplaceFile(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace

StageFiles WorkingDirectoryFiles() { return StageFiles{kDefaultWallFile, kDefaultImageFolder}; }

std::string StageFiles::WriteWalls(const std::vector<WallSegment>& walls) const {
  if (wallFile.empty()) return std::string();
  return ReplaceFile(wallFile, WallFileText(walls));
}

std::string StageFiles::SaveGraphStage(int stage, const std::vector<GraphPoint>& points,
                                       const std::vector<GraphEdge>& edges, std::string& file) const {
  if (!ImagesWanted(imageFolder)) return std::string();
  char name[16];
  std::snprintf(name, sizeof name, "/%04d.png", stage);
  file = imageFolder + name;
  return SaveImage(file, GraphStageImage(points, edges, kStageImageScale));
}

std::string StageFiles::SavePieces(const ConvexDecomposition& decomposition, std::string& file) const {
  if (!ImagesWanted(imageFolder)) return std::string();
  file = imageFolder + "/Polygons.png";
  return SaveImage(file, PiecesImage(decomposition, kStageImageScale));
}

}  // namespace atlas
