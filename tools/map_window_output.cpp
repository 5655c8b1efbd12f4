/*
 * Turns the map service's replies into text, JSON and grey images. Both JSON writers share
 * WriteHeaderJson and differ only in how they print a cell; both WindowImage overloads go through
 * FlippedImage, where the cell type selects the GreyOf scaling. Nothing here checks a reply's
 * length against its window, so the caller does that before asking for an image.
 */
#include "tools/map_window_output.h"

#include <charconv>
#include <cmath>

#include "networkio/network_json.h"
#include "mapio/image_codecs.h"

namespace atlas {

namespace {

// JSON has no NaN or infinity, so these become null. std::to_chars writes no terminating zero,
// which is why the string is built up to `result.ptr`.
std::string FloatText(float value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Leaves the "cells" array and the outer object open; the caller has to finish with "]}".
void WriteHeaderJson(const RTC::Time& tm, const RTC::OGMapConfig& config, std::ostream& out) {
  out << "{\"tm\": {\"sec\": " << tm.sec << ", \"nsec\": " << tm.nsec << "}, \"mapconfig\": {\"xScale\": "
      << ShortestNumber(config.xScale) << ", \"yScale\": " << ShortestNumber(config.yScale)
      << ", \"width\": " << config.width << ", \"height\": " << config.height
      << ", \"origin\": {\"position\": {\"x\": " << ShortestNumber(config.origin.position.x)
      << ", \"y\": " << ShortestNumber(config.origin.position.y)
      << "}, \"heading\": " << ShortestNumber(config.origin.heading) << "}}, \"cells\": [";
}

// Adding 50 before the division rounds to nearest: cell 1 gives (255 + 50) / 100 = 3, where plain
// division gives 2.
std::uint8_t GreyOf(CORBA::Octet cell) {
  if (cell > 100) return kOutsideGrey;
  return static_cast<std::uint8_t>((cell * 255 + 50) / 100);
}

std::uint8_t GreyOf(CORBA::Float cell) {
  // Written as a negated range test so that NaN, which fails both comparisons, also counts as
  // outside.
  if (!(cell >= 0.0f && cell <= 1.0f)) return kOutsideGrey;
  return static_cast<std::uint8_t>(std::lround(cell * 255.0));
}

template <typename Cells>
cv::Mat FlippedImage(const Cells& cells, std::uint32_t columns, std::uint32_t rows) {
  cv::Mat image(static_cast<int>(rows), static_cast<int>(columns), CV_8UC1);
  std::uint64_t i = 0;
  // Cells are read in reply order while y climbs from the bottom. In a window of 3 columns and 2
  // rows, cells 0 to 2 fill image row 1 and cells 3 to 5 fill row 0.
  for (int y = image.rows - 1; y >= 0; --y) {
    std::uint8_t* pixels = image.ptr<std::uint8_t>(y);
    for (int x = 0; x < image.cols; ++x, ++i) pixels[x] = GreyOf(cells[static_cast<CORBA::ULong>(i)]);
  }
  return image;
}

}  // namespace

void PrintMapConfig(const RTC::OGMapConfig& config, std::ostream& out) {
  out << "xScale: " << ShortestNumber(config.xScale) << "\n"
      << "yScale: " << ShortestNumber(config.yScale) << "\n"
      << "width: " << config.width << "\n"
      << "height: " << config.height << "\n"
      << "origin.position.x: " << ShortestNumber(config.origin.position.x) << "\n"
      << "origin.position.y: " << ShortestNumber(config.origin.position.y) << "\n"
      << "origin.heading: " << ShortestNumber(config.origin.heading) << "\n";
}

void WriteWindowJson(const Zirn::TimedAbsoluteOGMapData& reply, std::ostream& out) {
  WriteHeaderJson(reply.tm, reply.mapconfig, out);
  for (CORBA::ULong i = 0; i < reply.cells.length(); ++i) {
    if (i > 0) out << ", ";
    // Without the cast the stream would print an octet as a character, 65 as "A".
    out << static_cast<unsigned>(reply.cells[i]);
  }
  out << "]}\n";
}

void WriteWindowJson(const Zirn::TimedFloatAbsoluteOGMapData& reply, std::ostream& out) {
  WriteHeaderJson(reply.tm, reply.mapconfig, out);
  for (CORBA::ULong i = 0; i < reply.cells.length(); ++i) {
    if (i > 0) out << ", ";
    out << FloatText(reply.cells[i]);
  }
  out << "]}\n";
}

cv::Mat WindowImage(const RTC::OGMapCells& cells, std::uint32_t columns, std::uint32_t rows) {
  return FlippedImage(cells, columns, rows);
}

cv::Mat WindowImage(const Zirn::OGMapFloatCells& cells, std::uint32_t columns, std::uint32_t rows) {
  return FlippedImage(cells, columns, rows);
}

// Folds three kinds of failure, a false result, an OpenCV error and unavailable codecs, into one
// empty vector, and drops partly written bytes.
std::vector<std::uint8_t> EncodePng(const cv::Mat& image) {
  std::vector<std::uint8_t> bytes;
  try {
    if (!atlas::EncodePng(image, bytes)) bytes.clear();
  } catch (const cv::Exception&) {
    bytes.clear();
  } catch (const ImageCodecsUnavailable&) {
    bytes.clear();
  }
  return bytes;
}

}  // namespace atlas
