#include "tools/view_sources.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <utility>

#include "pipeline/map_scale.h"
#include "pipeline/parameter_defaults.h"
#include "tools/commands.h"
#include "tools/network_json_reader.h"
#include "tools/record_scene.h"
#include "vectorize/map_file.h"
#include "vectorize/map_loader.h"
#include "view/network_scene.h"

namespace atlas {

namespace {

// No network JSON of a building comes near this; a larger file is refused before it is read.
constexpr std::uint64_t kMostJsonBytes = std::uint64_t{1} << 30;

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string FailureText(const PipelineError& error) {
  if (error.kind == PipelineError::kFailed)
    return "the spatial network of \"" + error.mapFile + "\" could not be built: " + error.reason;
  return error.reason;
}

std::vector<AreaRecord> ReadJsonAreas(const std::string& file) {
  const FileBytes read = ReadMapFileBytes(file, kMostJsonBytes);
  if (!read.failure.empty()) throw ClientError{kBadInput, "cannot read network JSON \"" + file + "\": " + read.failure};
  const NetworkJsonReading reading = ReadNetworkJson(std::string(read.bytes.begin(), read.bytes.end()));
  if (!reading.problem.empty())
    throw ClientError{kBadInput, "cannot read network JSON \"" + file + "\": " + reading.problem};
  return reading.areas;
}

LoadedMap LoadMapFile(const std::string& file, std::uint64_t maxPixels) {
  try {
    return LoadMap(file, MapLoadOptions{maxPixels});
  } catch (const MapLoadError& e) {
    throw ClientError{kBadInput, e.what()};
  }
}

std::string ScaleNote(const PipelineSettings& settings, const std::string& mapFile, const MapMetadata& map) {
  const ScaleChoice choice = ChooseScale(settings.scale, settings.scaleGiven, map);
  if (!choice.ignoresGiven) return std::string();
  return "--scale " + ParameterText(settings.scale) + " is ignored: the map YAML \"" + mapFile + "\" gives " +
         ParameterText(choice.scale) + " m per pixel";
}

// Six significant digits, as a person reads metres.
std::string Metres(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Why a vertex at `v` of subarea `id` cannot be a network's built from a map of that size.
std::string OffMapText(const std::string& jsonFile, const std::string& mapFile, int id, const Vec2& v, double width,
                       double height) {
  return "the network JSON \"" + jsonFile + "\" does not lie on the map \"" + mapFile + "\": subarea " +
         std::to_string(id) + " reaches " + Metres(v.x) + "," + Metres(v.y) + ", outside x 0 to " + Metres(width) +
         ", y 0 to " + Metres(height) + " m";
}

// A network built from this map lies on it; one that does not was built from another map or
// scale, or written in a map YAML's world frame.
void CheckNetworkOnMap(const std::vector<AreaRecord>& areas, const std::string& jsonFile, const std::string& mapFile,
                       double width, double height) {
  const double slack = 1e-9 * std::max(width, height);
  for (const AreaRecord& area : areas) {
    for (const Vec2& v : area.vertexes) {
      if (v.x < -slack || v.x > width + slack || v.y < -slack || v.y > height + slack)
        throw ClientError{kBadInput, OffMapText(jsonFile, mapFile, area.id, v, width, height)};
    }
  }
}

}  // namespace

ViewedNetwork ViewOfMap(const PipelineSettings& settings) {
  // The pipeline's progress is not this command's output; its failure is told below.
  std::ostream quiet(nullptr);
  NetworkScene built;
  try {
    built = BuildNetworkScene(settings, quiet, quiet);
  } catch (const MapLoadError& e) {
    // The map was read once for the network; this is its second reading, for the picture.
    throw ClientError{kBadInput, e.what()};
  }
  if (!built.scene) throw ClientError{kBadInput, FailureText(*built.result.error)};
  const std::string note = ScaleNote(settings, settings.mapFile, built.result.report.map);
  return {std::move(*built.scene), std::move(*built.result.network), note};
}

ViewedNetwork ViewOfJson(const std::string& jsonFile, const std::string& mapFile, const PipelineSettings& settings) {
  const std::vector<AreaRecord> areas = ReadJsonAreas(jsonFile);
  LoadedMap map = LoadMapFile(mapFile, settings.maxMapPixels);
  const double scale = ChooseScale(settings.scale, settings.scaleGiven, map.metadata).scale;
  CheckNetworkOnMap(areas, jsonFile, mapFile, map.grey.cols * scale, map.grey.rows * scale);
  return {SceneOfRecords(areas, map.grey, scale, FileName(mapFile), settings.safetyRadius), NetworkOfRecords(areas),
          ScaleNote(settings, mapFile, map.metadata)};
}

ViewedNetwork ViewOfComponent(const LiveNetwork& live, double robotRadius) {
  Scene scene = SceneOfRecords(live.areas, live.map, live.metresPerPixel, live.mapName, robotRadius);
  AddRoomsToScene(live.rooms, scene);
  return {std::move(scene), NetworkOfRecords(live.areas), std::string()};
}

}  // namespace atlas
