/*
 * Brings three kinds of source to one ViewedNetwork. ViewOfMap has the network and scene built
 * from the map, while ViewOfJson and ViewOfComponent derive both from one list of area records, so
 * that picture and route search describe the same subareas. Map loading errors and reported
 * problems are turned into ClientError here, for the command to handle in one form.
 */
#include "tools/view_sources.h"

#include <filesystem>
#include <ostream>
#include <sstream>
#include <utility>

#include "networkio/network_json_reader.h"
#include "pipeline/map_scale.h"
#include "pipeline/parameter_defaults.h"
#include "tools/build_notes.h"
#include "tools/commands.h"
#include "mapio/map_file.h"
#include "mapio/map_loader.h"
#include "view/network_scene.h"
#include "view/record_scene.h"

namespace atlas {

namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string FailureText(const PipelineError& error) {
  // Only a kFailed error gets the map's name put in front; the reason of any other kind is passed
  // on as it stands.
  if (error.kind == PipelineError::kFailed)
    return "the spatial network of \"" + error.mapFile + "\" could not be built: " + error.reason;
  return error.reason;
}

std::vector<AreaRecord> ReadJsonAreas(const std::string& file) {
  NetworkJsonReading reading = ReadNetworkJsonFile(file);
  if (!reading.problem.empty()) throw ClientError{kBadInput, reading.problem};
  // The explicit move matters: returning a member of a local object would otherwise copy all the
  // records.
  return std::move(reading.areas);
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
  // An empty note means that no given scale was overridden.
  if (!choice.ignoresGiven) return std::string();
  return "--scale " + ParameterText(settings.scale) + " is ignored: the map YAML \"" + mapFile + "\" gives " +
         ParameterText(choice.scale) + " m per pixel";
}

// A network built from this map lies on it; one that does not was built from another map or
// scale, or written in a map YAML's world frame.
void CheckNetworkOnMap(const std::vector<AreaRecord>& areas, const std::string& jsonFile, const std::string& mapFile,
                       double width, double height) {
  const std::string problem = OffMapProblem(areas, width, height);
  if (!problem.empty()) {
    throw ClientError{kBadInput,
                      "the network JSON \"" + jsonFile + "\" does not lie on the map \"" + mapFile + "\": " + problem};
  }
}

}  // namespace

ViewedNetwork ViewOfMap(const PipelineSettings& settings, PipelineObserver* progress) {
  // The pipeline's progress is not this command's output; its failure is told below.
  std::ostream quiet(nullptr);
  NetworkScene built;
  try {
    built = BuildNetworkScene(WithNotesMeasured(settings), quiet, quiet, progress);
  } catch (const MapLoadError& e) {
    // The map was read once for the network; this is its second reading, for the picture.
    throw ClientError{kBadInput, e.what()};
  }
  // A missing scene is the sign of failure, and the error is then read without a test.
  // BuildNetworkScene therefore has to set `error` whenever it leaves `scene` empty.
  if (!built.scene) throw ClientError{kBadInput, FailureText(*built.result.error)};
  const std::string note = ScaleNote(settings, settings.mapFile, built.result.report.map);
  // Scene and network are moved out of `built`, which is not used afterwards; the report is a
  // separate member, so it can still be copied after the network has gone.
  return {std::move(*built.scene), std::move(*built.result.network), note, built.result.report,
          built.result.report.map};
}

ViewedNetwork ViewOfJson(const std::string& jsonFile, const std::string& mapFile, const PipelineSettings& settings) {
  const std::vector<AreaRecord> areas = ReadJsonAreas(jsonFile);
  LoadedMap map = LoadMapFile(mapFile, settings.maxMapPixels);
  // The same choice that ScaleNote makes below from the same settings and metadata, so the note
  // agrees with the scale drawn.
  const double scale = ChooseScale(settings.scale, settings.scaleGiven, map.metadata).scale;
  // Needs the chosen scale, because the records are compared with the map's size in metres: 500
  // columns at 0.1 m per pixel make a width of 50 m.
  CheckNetworkOnMap(areas, jsonFile, mapFile, map.grey.cols * scale, map.grey.rows * scale);
  return {SceneOfRecords(areas, map.grey, scale, FileName(mapFile), settings.safetyRadius), NetworkOfRecords(areas),
          ScaleNote(settings, mapFile, map.metadata), std::nullopt, map.metadata};
}

ViewedNetwork ViewOfComponent(const LiveNetwork& live, double robotRadius) {
  Scene scene = SceneOfRecords(live.areas, live.map, live.metresPerPixel, live.mapName, robotRadius);
  // The rooms have to be added before the scene is moved into the result.
  AddRoomsToScene(live.rooms, scene);
  // The scale comes with the live data and no map file is read, so there is no scale note, report
  // or metadata to hand on.
  return {std::move(scene), NetworkOfRecords(live.areas), std::string(), std::nullopt, std::nullopt};
}

}  // namespace atlas
