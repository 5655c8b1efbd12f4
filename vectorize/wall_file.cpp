#include "vectorize/wall_file.h"

#include "vectorize/fixed_decimals.h"

namespace atlas {

const char kWallFileComment[] =
    "#Atlas"
    "\x89\xE6\x91\x9C\x82\xA9\x82\xE7\x95\xCF\x8A\xB7\x82\xB3\x82\xEA\x82\xBD\x8A\xC2\x8B\xAB\x83\x66\x81\x5B\x83\x5E";

// The whole text is put together first and written in one call: formatting line by line
// through a C stream costs more than the rest of the conversion's last step.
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

double WallFileOrigin(const std::vector<WallSegment>& walls) {
  double y0 = 0.0;
  for (const WallSegment& wall : walls) {
    if (wall.start.y > y0) y0 = wall.start.y;
  }
  return y0;
}

}  // namespace atlas
