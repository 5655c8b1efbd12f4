/*
 * Turns the text of a map YAML into MapMetadata, or throws a MapYamlError for the first problem
 * found. ParseMapYaml parses the text, insists on a map without repeated keys, and then has one
 * helper check each field. A missing optional field keeps its default, while `image` and
 * `resolution` are required. The image path is only worked out here, from the YAML's own path and
 * the home folder passed in; no file is opened.
 */
#include "mapio/map_yaml.h"

#include <yaml-cpp/yaml.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "mapio/map_scale_range.h"

namespace atlas {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Being [[noreturn]] lets Negate and Mode end in this call without a return value.
[[noreturn]] void FieldError(const std::string& field, const std::string& reason) {
  throw MapYamlError("field " + Quoted(field) + ": " + reason);
}

// The scalar text of a field, for error messages; a sequence or map shows as such.
std::string Shown(const YAML::Node& node) {
  if (node.IsScalar()) return Quoted(node.Scalar());
  if (node.IsSequence()) return "a list";
  if (node.IsMap()) return "a map";
  // A key with nothing after it, such as a bare "resolution:", is a null node and ends here.
  return "no value";
}

// Whether `node` holds a number (not a word, a list or nothing), and if so the number in `value`.
bool AsNumber(const YAML::Node& node, double& value) {
  // YAML's .inf and .nan convert to double without an error, so callers must check the range or
  // finiteness themselves.
  if (!node.IsScalar()) return false;
  try {
    value = node.as<double>();
    return true;
  } catch (const YAML::Exception&) {
    return false;
  }
}

double RequiredResolution(const YAML::Node& doc) {
  const YAML::Node node = doc["resolution"];
  // A lookup of a missing key gives a node that tests false. This test has to come first, because
  // asking such a node for its type throws.
  if (!node) FieldError("resolution", "is missing");
  double value = 0.0;
  if (!AsNumber(node, value) || !std::isfinite(value) || value <= 0.0) {
    FieldError("resolution", "must be a finite number of metres per pixel above 0, not " + Shown(node));
  }
  const std::string range = ScaleRangeProblem(value);
  if (!range.empty()) FieldError("resolution", range);
  return value;
}

double Threshold(const YAML::Node& doc, const char* field, double fallback) {
  const YAML::Node node = doc[field];
  if (!node) return fallback;
  double value = 0.0;
  // Written as a negated range so that NaN, which fails every comparison, is refused as well.
  if (!AsNumber(node, value) || !(value >= 0.0 && value <= 1.0)) {
    FieldError(field, "must be a number from 0 to 1, not " + Shown(node));
  }
  return value;
}

void ReadOrigin(const YAML::Node& doc, MapMetadata& m) {
  const YAML::Node node = doc["origin"];
  if (!node) return;
  double values[3] = {0.0, 0.0, 0.0};
  bool ok = node.IsSequence() && node.size() == 3;
  // `ok` stops the loop at the first bad entry and keeps node[i] from being reached when the node
  // is not a list of three.
  for (std::size_t i = 0; ok && i < 3; ++i) ok = AsNumber(node[i], values[i]) && std::isfinite(values[i]);
  if (!ok) FieldError("origin", "must be three finite numbers [x, y, yaw]");
  m.originX = values[0];
  m.originY = values[1];
  m.originYaw = values[2];
}

bool Negate(const YAML::Node& doc) {
  const YAML::Node node = doc["negate"];
  if (!node) return false;
  // The text itself is compared, so "true" and "1.0" are refused although they might be read as 1.
  if (node.IsScalar() && (node.Scalar() == "0" || node.Scalar() == "1")) return node.Scalar() == "1";
  FieldError("negate", "must be 0 or 1, not " + Shown(node));
}

MapMode Mode(const YAML::Node& doc) {
  const YAML::Node node = doc["mode"];
  if (!node) return MapMode::Trinary;
  for (MapMode mode : {MapMode::Trinary, MapMode::Scale, MapMode::Raw}) {
    // MapModeName supplies the spelling, so reading and printing agree; the match is
    // case-sensitive and "Scale" is refused.
    if (node.IsScalar() && node.Scalar() == MapModeName(mode)) return mode;
  }
  FieldError("mode", "must be trinary, scale or raw, not " + Shown(node));
}

// scheme://... names something to fetch, which a map loader must not do.
bool IsUrl(const std::string& text) {
  const std::size_t colon = text.find("://");
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// `image` as a path to open: `~` and `~/...` start from `home`, a relative path from the YAML's
// folder.
std::string ImageFile(const YAML::Node& doc, const std::string& yamlFile, const std::string& home) {
  const YAML::Node node = doc["image"];
  if (!node) FieldError("image", "is missing");
  if (!node.IsScalar() || node.Scalar().empty()) FieldError("image", "must name an image file, not " + Shown(node));
  const std::string& image = node.Scalar();
  // A "\0" escape would cut the name short where the file is opened, and another file be read.
  if (image.find('\0') != std::string::npos) FieldError("image", "holds a NUL character, which no file name can");
  if (IsUrl(image)) FieldError("image", Quoted(image) + " is a URL; only local files are read");
  // Only a bare ~ or ~/ is expanded; "~maps/a.pgm" is treated as a relative path.
  if (image == "~" || image.rfind("~/", 0) == 0) {
    if (home.empty()) FieldError("image", Quoted(image) + " starts with ~, but HOME is not set");
    // Dropping just the ~ keeps the slash: with home "/h", "~/a.pgm" becomes "/h/a.pgm".
    return home + image.substr(1);
  }
  const std::filesystem::path path(image);
  const std::filesystem::path folder = std::filesystem::path(yamlFile).parent_path();
  // With "maps/floor.yaml", "floor.pgm" becomes "maps/floor.pgm"; a YAML named without a folder
  // leaves the image name as it is.
  if (path.is_absolute() || folder.empty()) return image;
  return (folder / path).string();
}

// The parser keeps the first of two equal keys: which value the author meant cannot be told.
void RefuseRepeatedFields(const YAML::Node& doc) {
  std::set<std::string> seen;
  for (const auto& field : doc) {
    if (!field.first.IsScalar()) continue;
    if (!seen.insert(field.first.Scalar()).second) FieldError(field.first.Scalar(), "is given more than once");
  }
}

YAML::Node ParsedDocument(const std::string& text) {
  try {
    return YAML::Load(text);
  } catch (const YAML::ParserException& e) {
    // The parser's marks count from 0, and the message counts from 1.
    throw MapYamlError("not valid YAML at line " + std::to_string(e.mark.line + 1) + ", column " +
                       std::to_string(e.mark.column + 1) + ": " + e.msg);
  }
}

}  // namespace

const char* MapModeName(MapMode mode) {
  switch (mode) {
    case MapMode::Scale:
      return "scale";
    case MapMode::Raw:
      return "raw";
    case MapMode::Trinary:
      // Leads to the return after the switch, which also gives a value outside the enum a name.
      break;
  }
  return "trinary";
}

MapMetadata ParseMapYaml(const std::string& text, const std::string& yamlFile, const std::string& home) {
  const YAML::Node doc = ParsedDocument(text);
  // Text with only comments parses to a null node, so it is refused here too.
  if (!doc.IsMap()) throw MapYamlError("not a map YAML: expected fields such as \"image\" and \"resolution\"");
  RefuseRepeatedFields(doc);
  MapMetadata m;
  m.fromYaml = true;
  m.imageFile = ImageFile(doc, yamlFile, home);
  m.resolution = RequiredResolution(doc);
  ReadOrigin(doc, m);
  m.negate = Negate(doc);
  m.occupiedThresh = Threshold(doc, "occupied_thresh", m.occupiedThresh);
  m.freeThresh = Threshold(doc, "free_thresh", m.freeThresh);
  // Compared only once both are known, so a lone free_thresh of 0.7 is refused against the default
  // 0.65. Equal values are refused too: scale mode divides by the difference.
  if (!(m.freeThresh < m.occupiedThresh)) {
    FieldError("free_thresh", "must be below occupied_thresh (" + Number(m.freeThresh) + " is not below " +
                                  Number(m.occupiedThresh) + ")");
  }
  m.mode = Mode(doc);
  return m;
}

}  // namespace atlas
