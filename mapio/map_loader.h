// Map loading: one reader for every map file the project takes, plain images in this project's
// own convention and ROS map_server map YAMLs, safe against hostile files.
//
//   const LoadedMap map = LoadMap("maps/floor.yaml");   // or "data/atlas.png"
//   // map.grey: <= 20 free; map.windowGrey: what the map service serves; map.metadata.resolution
//
// Files. A path ending in .yaml or .yml (any case) is a map YAML, anything else an image. Only
// regular files are read: a FIFO, device, socket or directory is refused without blocking, and
// every file is read into memory once and decoded from there. Image formats: PNG, PNM (PBM,
// PGM, PPM, P1 to P6), BMP, JPEG, TIFF and WebP; others are "not a readable image".
//
// Pixel limit. The image header is read before anything is decoded, and an image of more than
// MapLoadOptions::maxPixels pixels (2^28 by default: 16384 x 16384, far above any building map)
// is refused before the decoder allocates for it; so is a binary PNM shorter than its header says.
//
// Plain image: read as 8-bit grey exactly as OpenCV's IMREAD_GRAYSCALE reads it (colour becomes
// the weighted luma, alpha is dropped); grey 20 or less is free. `windowGrey` is `grey`, and
// metadata.fromYaml is false with resolution 0.
//
// Map YAML (fields in map_yaml.h): the image is read as map_server reads it. Its shade is the
// mean of the channels, not OpenCV's weighted grey; 16-bit samples are scaled to 8 bits first.
// With negate 0, p = (255 - shade) / 255; with negate 1, p = shade / 255. Free iff
// p < free_thresh, occupied iff p > occupied_thresh, unknown otherwise.
// - trinary: the mean runs over all channels, alpha included (map_server's documented average
//   over every channel, which its trinary mode keeps for images with alpha).
//   grey = windowGrey: free 0, occupied 255, unknown 128 (cells 0, 100, 50; floats 0, 1, 0.502).
// - scale: the mean runs over the colour channels only; a pixel that is not fully opaque
//   (alpha below 255) is unknown. Free and occupied as in trinary; in between, windowGrey holds
//   map_server's graded cell v = 99 * (p - free_thresh) / (occupied_thresh - free_thresh),
//   truncated to a whole number, as the grey g = ceil(v * 255 / 100), so that g * 100 / 255 == v.
//   grey stays free 0, occupied 255, anything else 128.
// - raw: the pixel is the cell value itself: the mean of the colour channels (alpha ignored,
//   negate does not apply), rounded, is both grey and windowGrey. For the converter it is then
//   a plain image: a value of 20 or less is free.
// Unknown is 128 in grey, above 20, so the converter never takes it as free.
//
// Errors: one MapLoadError, what() one line naming the file and the reason:
//   cannot read map image "FILE": REASON   (no such file, is a directory, empty file, ...)
//   cannot read map YAML "FILE": REASON    (the field and why, e.g. field "image": "x.pgm": no such file)
// The image library's own exceptions never escape, and control characters in a file name or a
// reason are shown escaped (\n), so what() stays one line.
#pragma once

#include <opencv2/core.hpp>

#include <stdexcept>
#include <string>

#include "mapio/map_load_options.h"
#include "mapio/map_metadata.h"
#include "mapio/map_occupancy.h"

namespace atlas {

struct LoadedMap {
  cv::Mat grey;        // 8-bit, one channel, this project's convention: <= 20 free, > 20 not free
  cv::Mat windowGrey;  // what the map service encodes as cells (grey * 100 / 255, grey / 255); may share grey's buffer
  MapMetadata metadata;
};

// A map file that cannot be used; see the opening block for what().
class MapLoadError : public std::runtime_error {
 public:
  enum class FileKind { Image, Yaml };

  MapLoadError(FileKind kind, const std::string& file, const std::string& reason);

  FileKind Kind() const { return kind_; }
  const std::string& File() const { return file_; }
  const std::string& Reason() const { return reason_; }

 private:
  FileKind kind_;
  std::string file_;
  std::string reason_;
};

// Whether `path` names a map YAML (it ends in .yaml or .yml, any case) rather than an image.
bool IsMapYamlPath(const std::string& path);

// The map in `path` (see the opening block). Throws MapLoadError and nothing else, also when
// memory runs out.
LoadedMap LoadMap(const std::string& path, const MapLoadOptions& options = {});

}  // namespace atlas
