/*
 * Turns a window of occupancy cells into the bytes of a binary PGM and the matching YAML text.
 * ExportRosMap checks the window, writes the header and then maps the cells through RosMapShade.
 * The shade limits below and the thresholds in the YAML text depend on each other: changing one
 * alone could make a cell read back as another class.
 */
#include "tools/ros_map_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace atlas {
namespace {

constexpr std::uint8_t kOutsideCell = 255;

// map_server's trinary reading of shade s with the exported thresholds: free iff
// (255 - s) / 255 < 0.196, occupied iff it is above 0.65.
constexpr int kLightestOccupied = 89;
// Both limits are exact: 206 gives 49 / 255 = 0.192, below 0.196, while 205 gives 0.1961, just
// above it. Likewise 89 gives 0.651 and 90 gives 0.647, on either side of 0.65.
constexpr int kDarkestFree = 206;
constexpr std::uint8_t kFreeShade = 254;
constexpr std::uint8_t kUnknownShade = 205;

// Shortest text that reads back as the same double.
std::string Number(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer always suffices.
  // to_chars writes no terminator, hence the explicit end.
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void Check(bool ok, const std::string& message) {
  if (!ok) throw std::invalid_argument("ROS map export: " + message);
}

void CheckWindow(const RosMapWindow& w, const std::string& imageFile) {
  Check(w.columns > 0 && w.rows > 0, "the window has no cells (" + std::to_string(w.columns) + " x " +
                                         std::to_string(w.rows) + ")");
  // Widened before multiplying, as 65536 x 65536 would wrap to 0 in 32 bits.
  const std::uint64_t count = static_cast<std::uint64_t>(w.columns) * w.rows;
  Check(w.cells.size() == count, std::to_string(w.cells.size()) + " cells for a window of " + std::to_string(w.columns) +
                                     " x " + std::to_string(w.rows));
  Check(std::isfinite(w.resolution) && w.resolution > 0.0,
        "resolution must be a finite number above 0, not " + Number(w.resolution));
  Check(std::isfinite(w.originX) && std::isfinite(w.originY),
        "origin must be finite, not (" + Number(w.originX) + ", " + Number(w.originY) + ")");
  Check(!imageFile.empty(), "no image file name");
  for (const char c : imageFile) {
    // Without the cast, the bytes of a UTF-8 name would be negative where char is signed and count
    // as control characters.
    Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "the image file name holds a control character");
  }
}

// The name as a double-quoted YAML string, so that any character of a file name is safe.
std::string QuotedYaml(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::uint8_t RosMapShade(std::uint8_t cell) {
  if (cell == kOutsideCell) return kUnknownShade;
  Check(cell <= 100, "cell value " + std::to_string(cell) + " is neither 0 to 100 nor 255 (outside)");
  // Adding 50 before the division rounds to the nearest: cell 50 gives 12800 / 100 = 128, so shade
  // 127.
  const int shade = 255 - (cell * 255 + 50) / 100;
  // Cell 0 computes to 255 and is lowered to 254; cell 19 gives 207, already within the limits.
  if (cell < 20) return static_cast<std::uint8_t>(std::clamp(shade, kDarkestFree, static_cast<int>(kFreeShade)));
  if (cell > 65) return static_cast<std::uint8_t>(std::min(shade, kLightestOccupied));
  // Cell 65 computes to 89, which would read back as occupied, so the lower limit lifts it to 90.
  return static_cast<std::uint8_t>(std::clamp(shade, kLightestOccupied + 1, static_cast<int>(kUnknownShade)));
}

RosMapFiles ExportRosMap(const RosMapWindow& window, const std::string& imageFile) {
  CheckWindow(window, imageFile);
  RosMapFiles files;
  const std::string header = "P5\n" + std::to_string(window.columns) + " " + std::to_string(window.rows) + "\n255\n";
  files.pgm.assign(header.begin(), header.end());
  files.pgm.reserve(header.size() + window.cells.size());
  // The image's top row is the window's last.
  for (std::uint32_t r = window.rows; r-- > 0;) {
    // With 3 rows of 4 columns, r runs 2, 1, 0 and `first` is 8, 4, 0.
    const std::size_t first = static_cast<std::size_t>(r) * window.columns;
    for (std::uint32_t c = 0; c < window.columns; ++c) files.pgm.push_back(RosMapShade(window.cells[first + c]));
  }
  files.yaml = "image: " + QuotedYaml(imageFile) + "\nresolution: " + Number(window.resolution) + "\norigin: [" +
               Number(window.originX) + ", " + Number(window.originY) +
               ", 0]\nnegate: 0\noccupied_thresh: 0.65\nfree_thresh: 0.196\nmode: trinary\n";
  return files;
}

}  // namespace atlas
