#include "vectorize/map_image.h"

#include <opencv2/imgcodecs.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace atlas {
namespace {

// Why the file cannot be opened for reading, or an empty text when it can.
std::string UnreadableFileReason(const std::string& file) {
  struct stat info;
  if (::stat(file.c_str(), &info) != 0) return errno == ENOENT ? "no such file" : std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "is a directory";
  std::FILE* probe = std::fopen(file.c_str(), "rb");
  if (probe == nullptr) return std::strerror(errno);
  std::fclose(probe);
  if (info.st_size == 0) return "empty file";
  return std::string();
}

}  // namespace

MapImageError::MapImageError(const std::string& file, const std::string& reason)
    : std::runtime_error("cannot read map image \"" + file + "\": " + reason), file_(file), reason_(reason) {}

cv::Mat LoadMapImage(const std::string& file) {
  const std::string reason = UnreadableFileReason(file);
  if (!reason.empty()) throw MapImageError(file, reason);
  // Checking the format first keeps the image library from reading a file it cannot decode.
  if (!cv::haveImageReader(file)) throw MapImageError(file, "not a readable image");
  cv::Mat image = cv::imread(file, cv::IMREAD_GRAYSCALE);
  if (image.empty()) throw MapImageError(file, "not a readable image");
  return image;
}

}  // namespace atlas
