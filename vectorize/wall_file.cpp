#include "vectorize/wall_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace atlas {

const char kWallFileComment[] =
    "#Atlas"
    "\x89\xE6\x91\x9C\x82\xA9\x82\xE7\x95\xCF\x8A\xB7\x82\xB3\x82\xEA\x82\xBD\x8A\xC2\x8B\xAB\x83\x66\x81\x5B\x83\x5E";

namespace {

// The system's text for the last failed call, or a generic one when errno was not set.
std::string LastErrorText() { return errno != 0 ? std::strerror(errno) : "write failed"; }

bool WriteHeader(std::FILE* file) {
  return std::fprintf(file, "%s\n\nWalls{\n", kWallFileComment) >= 0;
}

bool WriteWalls(std::FILE* file, const std::vector<WallSegment>& walls, double y0) {
  for (const WallSegment& wall : walls) {
    const Vec2 end = wall.End();
    if (std::fprintf(file, "\t%.4lf, %.4lf, %.4lf, %.4lf;\n", wall.start.x, y0 - wall.start.y, end.x,
                     y0 - end.y) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

double WallFileOrigin(const std::vector<WallSegment>& walls) {
  double y0 = 0.0;
  for (const WallSegment& wall : walls) {
    if (wall.start.y > y0) y0 = wall.start.y;
  }
  return y0;
}

std::string WriteWallFile(const std::vector<WallSegment>& walls, const std::string& path) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return LastErrorText();
  const bool written = WriteHeader(file) && WriteWalls(file, walls, WallFileOrigin(walls)) &&
                       std::fputs("}\n", file) >= 0;
  std::string reason = written ? std::string() : LastErrorText();
  // Buffered output may fail only when it is flushed at closing (a full disk, for instance).
  if (std::fclose(file) != 0 && reason.empty()) reason = LastErrorText();
  return reason;
}

}  // namespace atlas
