// map_loader_fuzz: arbitrary bytes as a map file for LoadMap.
//
// Input: the first byte picks the file's name by its value mod 3 (map.png, map.pgm, map.yaml),
// the rest is the file; an image is loaded again through a map YAML that names it. Beside it
// lie tiny real images for a map YAML to name: floor.pgm and floor.png (grey), floor16.png
// (16-bit grey) and floor_rgba.png (colour with alpha). The pixel and file-size limits are
// small, so a header announcing a big image is refused without decoding it.
//
// Findings: a crash, a sanitizer report, a leak, a hang; any exception but MapLoadError; a
// what() that is not one line.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "fuzz/scratch_folder.h"
#include "mapio/map_loader.h"

namespace {

using atlas::fuzz::ReportFinding;
using atlas::fuzz::ScratchFolder;

const char* const kTarget = "map_loader_fuzz";
const char* const kNames[] = {"map.png", "map.pgm", "map.yaml"};

// Free, occupied and in-between shades, for the YAMLs' thresholds.
cv::Mat FloorImage() { return (cv::Mat_<std::uint8_t>(2, 3) << 0, 128, 255, 254, 20, 21); }

void WritePng(const ScratchFolder& folder, const std::string& name, const cv::Mat& image) {
  std::vector<std::uint8_t> png;
  if (!cv::imencode(".png", image, png)) ReportFinding(kTarget, "cannot encode " + name);
  folder.Write(name, png.data(), png.size());
}

void WriteFloorImages(const ScratchFolder& folder) {
  const cv::Mat floor = FloorImage();
  WritePng(folder, "floor.png", floor);
  cv::Mat deep;
  floor.convertTo(deep, CV_16U, 257.0);
  WritePng(folder, "floor16.png", deep);
  cv::Mat colour;
  cv::merge(
      std::vector<cv::Mat>{floor, 255 - floor, floor, (cv::Mat_<std::uint8_t>(2, 3) << 255, 255, 0, 128, 255, 255)},
      colour);
  WritePng(folder, "floor_rgba.png", colour);
  std::string pgm = "P5\n3 2\n255\n";
  pgm.append(reinterpret_cast<const char*>(floor.data), floor.total());
  folder.Write("floor.pgm", pgm);
}

const ScratchFolder& Folder() {
  static const ScratchFolder& folder = []() -> const ScratchFolder& {
    const ScratchFolder& f = ScratchFolder::Get();
    WriteFloorImages(f);
    return f;
  }();
  return folder;
}

void CheckLoad(const std::string& path, const atlas::MapLoadOptions& options) {
  try {
    const atlas::LoadedMap map = atlas::LoadMap(path, options);
    if (map.grey.type() != CV_8UC1 || map.windowGrey.type() != CV_8UC1 || map.windowGrey.size() != map.grey.size()) {
      ReportFinding(kTarget, "a loaded map is not two 8-bit grey images of one size");
    }
    if (map.grey.total() > options.maxPixels) ReportFinding(kTarget, "a map above the pixel limit was loaded");
  } catch (const atlas::MapLoadError& e) {
    if (atlas::fuzz::IsNotOneLine(e.what())) ReportFinding(kTarget, "what() is not one line: " + std::string(e.what()));
  } catch (const std::exception& e) {
    ReportFinding(kTarget, std::string("an exception other than MapLoadError: ") + e.what());
  } catch (...) {
    ReportFinding(kTarget, "an exception that is no std::exception");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ScratchFolder& folder = Folder();
  const std::string name = kNames[data[0] % 3];
  const std::string path = folder.Write(name, data + 1, size - 1);
  atlas::MapLoadOptions options;
  options.maxPixels = 1 << 16;
  options.maxFileBytes = 1 << 20;
  CheckLoad(path, options);
  // An image is also read as a map YAML reads it: unchanged, colour and alpha kept, here in the
  // mode that grades shades and takes transparency as unknown.
  if (name != "map.yaml") {
    CheckLoad(folder.Write("named.yaml", "image: " + name + "\nresolution: 0.05\nmode: scale\n"), options);
  }
  folder.Remove(name);
  return 0;
}
