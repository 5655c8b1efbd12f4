/*
 * Turns a path into grey maps along one of two routes, which LoadMap picks by the extension. Both
 * routes read the image's bytes into memory, let its header rule decoding out, and only then
 * decode from those bytes. A plain image goes out as decoded; a YAML map is parsed first, and its
 * image keeps its own channels until its shades become occupancy. Helpers hand a failure back as
 * text, and the two loaders throw it as a MapLoadError carrying the path the caller gave.
 */
#include "mapio/map_loader.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "mapio/image_codecs.h"
#include "mapio/image_header.h"
#include "mapio/map_file.h"
#include "mapio/map_yaml.h"
#include "mapio/one_line.h"

namespace atlas {
namespace {

// A map YAML is a handful of lines; anything this large is not one.
constexpr std::uint64_t kMaxYamlBytes = 1 << 20;

std::string Message(MapLoadError::FileKind kind, const std::string& file, const std::string& reason) {
  const char* what = kind == MapLoadError::FileKind::Yaml ? "map YAML" : "map image";
  return OneLine(std::string("cannot read ") + what + " \"" + file + "\": " + reason);
}

// Saturates instead of wrapping, so that a product past 64 bits cannot slip under maxPixels: with
// width and height both 2^33 the quotient is 2^31 - 1, height exceeds it, and the largest value is
// returned. The division relies on ReadImageHeader giving a width of at least 1.
std::uint64_t PixelCount(const ImageHeader& header) {
  if (header.height > std::numeric_limits<std::uint64_t>::max() / header.width) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return header.width * header.height;
}

// Why the header of `bytes` rules decoding out, or an empty text when it may be decoded.
std::string HeaderFailure(const std::vector<std::uint8_t>& bytes, const MapLoadOptions& options) {
  const std::optional<ImageHeader> header = ReadImageHeader(bytes);
  if (!header) return "not a readable image";
  const std::string size = std::to_string(header->width) + " x " + std::to_string(header->height);
  if (PixelCount(*header) > options.maxPixels) {
    return "image of " + size + " pixels is larger than the limit of " + std::to_string(options.maxPixels) + " pixels";
  }
  if (header->minimumFileBytes > bytes.size()) return "file ends before the " + size + " pixels its header announces";
  return std::string();
}

struct Decoded {
  cv::Mat image;
  std::string failure;
};

// The image in `bytes` decoded with `flags`, after the header allows it.
Decoded DecodeMapImage(const std::vector<std::uint8_t>& bytes, int flags, const MapLoadOptions& options) {
  Decoded d;
  d.failure = HeaderFailure(bytes, options);
  if (!d.failure.empty()) return d;
  try {
    d.image = DecodeImage(bytes.data(), bytes.size(), flags);
  } catch (const cv::Exception&) {
    // Leaves the image empty, so that the check after the handlers reports it as unreadable.
    d.image.release();
  } catch (const ImageCodecsUnavailable& e) {
    d.failure = std::string("cannot be decoded: ") + e.what();
    return d;
  } catch (const std::bad_alloc&) {
    d.failure = "not enough memory to decode it";
    return d;
  }
  if (d.image.empty()) d.failure = "not a readable image";
  return d;
}

// A file too large for one cv::Mat row of bytes cannot be decoded from memory.
std::uint64_t FileLimit(const MapLoadOptions& options) {
  return std::min<std::uint64_t>(options.maxFileBytes, std::numeric_limits<int>::max());
}

LoadedMap LoadPlainImage(const std::string& path, const MapLoadOptions& options) {
  const auto fail = [&](const std::string& reason) {
    return MapLoadError(MapLoadError::FileKind::Image, path, reason);
  };
  FileBytes file = ReadMapImageBytes(path, FileLimit(options), options.maxPixels);
  if (!file.failure.empty()) throw fail(file.failure);
  const Decoded decoded = DecodeMapImage(file.bytes, cv::IMREAD_GRAYSCALE, options);
  if (!decoded.failure.empty()) throw fail(decoded.failure);
  LoadedMap map;
  map.grey = decoded.image;
  // Both headers share one reference-counted buffer: writing through one changes the other.
  map.windowGrey = map.grey;
  map.metadata.imageFile = path;
  return map;
}

// The decoded image with 8-bit samples, or an empty image and the reason.
Decoded EightBit(Decoded decoded) {
  // An image that was never decoded is an empty CV_8UC1 Mat, so it passes both checks and keeps
  // its earlier failure.
  if (decoded.image.depth() == CV_16U) {
    cv::Mat eight;
    // Dividing by 257 maps the 16-bit range exactly onto 8 bits: 65535 becomes 255 and 32896
    // becomes 128.
    decoded.image.convertTo(eight, CV_8U, 1.0 / 257.0);
    decoded.image = eight;
  } else if (decoded.image.depth() != CV_8U) {
    decoded.image.release();
    decoded.failure = "samples of more than 16 bits are not supported";
  }
  if (decoded.image.channels() > 4) {
    decoded.failure = "has " + std::to_string(decoded.image.channels()) + " channels; 1 to 4 are supported";
    decoded.image.release();
  }
  return decoded;
}

LoadedMap LoadYamlMap(const std::string& path, const MapLoadOptions& options) {
  const auto fail = [&](const std::string& reason) { return MapLoadError(MapLoadError::FileKind::Yaml, path, reason); };
  const FileBytes yaml = ReadMapFileBytes(path, kMaxYamlBytes);
  if (!yaml.failure.empty()) throw fail(yaml.failure);
  LoadedMap map;
  try {
    const char* home = std::getenv("HOME");
    // getenv gives null when HOME is unset, and a std::string cannot be built from null.
    map.metadata = ParseMapYaml(std::string(yaml.bytes.begin(), yaml.bytes.end()), path, home ? home : "");
  } catch (const MapYamlError& e) {
    throw fail(e.what());
  }
  const std::string imageField = "field \"image\": \"" + map.metadata.imageFile + "\": ";
  FileBytes image = ReadMapImageBytes(map.metadata.imageFile, FileLimit(options), options.maxPixels);
  if (!image.failure.empty()) throw fail(imageField + image.failure);
  // EightBit has to run before OccupancyFromShades, which throws std::invalid_argument for other
  // depths or channel counts; LoadMap does not turn that into a MapLoadError.
  Decoded decoded = EightBit(DecodeMapImage(image.bytes, cv::IMREAD_UNCHANGED, options));
  image.bytes = std::vector<std::uint8_t>();  // the encoded file need not live beside the maps
  if (!decoded.failure.empty()) throw fail(imageField + decoded.failure);
  // The move gives the buffer away, and a one-channel image is rewritten in place, so `decoded`
  // must not be read afterwards.
  const OccupancyImages occupancy = OccupancyFromShades(std::move(decoded.image), map.metadata);
  map.grey = occupancy.grey;
  map.windowGrey = occupancy.windowGrey;
  return map;
}

}  // namespace

bool IsMapYamlPath(const std::string& path) {
  // Whichever of dot and slash comes last decides: in "maps.yaml/floor" it is the slash, so a
  // folder's extension does not count.
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "yaml" || extension == "yml";
}

// Only what() goes through OneLine; File() and Reason() return the text as given.
MapLoadError::MapLoadError(FileKind kind, const std::string& file, const std::string& reason)
    : std::runtime_error(Message(kind, file, reason)), kind_(kind), file_(file), reason_(reason) {}

LoadedMap LoadMap(const std::string& path, const MapLoadOptions& options) {
  const MapLoadError::FileKind kind =
      IsMapYamlPath(path) ? MapLoadError::FileKind::Yaml : MapLoadError::FileKind::Image;
  if (path.empty()) throw MapLoadError(kind, path, "no map file given");
  // The last two handlers cover failures outside DecodeMapImage's own try block, such as running
  // out of memory for the file's bytes or the occupancy maps.
  try {
    return kind == MapLoadError::FileKind::Yaml ? LoadYamlMap(path, options) : LoadPlainImage(path, options);
  } catch (const MapLoadError&) {
    throw;
  } catch (const cv::Exception& e) {
    // The library's text spans lines and names its own sources; the reason is what matters.
    throw MapLoadError(kind, path,
                       e.code == cv::Error::StsNoMem ? "not enough memory for the map" : "not a readable image");
  } catch (const std::bad_alloc&) {
    throw MapLoadError(kind, path, "not enough memory for the map");
  }
}

}  // namespace atlas
