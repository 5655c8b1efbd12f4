#include "vectorize/wall_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vectorize/fixed_decimals.h"

namespace atlas {

const char kWallFileComment[] =
    "#Atlas"
    "\x89\xE6\x91\x9C\x82\xA9\x82\xE7\x95\xCF\x8A\xB7\x82\xB3\x82\xEA\x82\xBD\x8A\xC2\x8B\xAB\x83\x66\x81\x5B\x83\x5E";

namespace {

// The system's text for the last failed call, or a generic one when errno was not set.
std::string LastErrorText() { return errno != 0 ? std::strerror(errno) : "write failed"; }

// The whole text is put together first and written in one call: formatting line by line
// through the C stream costs more than the rest of the conversion's last step.
std::string WallFileText(const std::vector<WallSegment>& walls) {
  const double y0 = WallFileOrigin(walls);
  std::string text = std::string(kWallFileComment) + "\n\nWalls{\n";
  text.reserve(text.size() + walls.size() * 48 + 2);
  for (const WallSegment& wall : walls) {
    const Vec2 end = wall.End();
    text += '\t';
    AppendFixed4(text, wall.start.x);
    text += ", ";
    AppendFixed4(text, y0 - wall.start.y);
    text += ", ";
    AppendFixed4(text, end.x);
    text += ", ";
    AppendFixed4(text, y0 - end.y);
    text += ";\n";
  }
  text += "}\n";
  return text;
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
  const std::string text = WallFileText(walls);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  std::string reason = written ? std::string() : LastErrorText();
  // Buffered output may fail only when it is flushed at closing (a full disk, for instance).
  if (std::fclose(file) != 0 && reason.empty()) reason = LastErrorText();
  return reason;
}

}  // namespace atlas
