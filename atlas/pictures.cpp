/*
 * Draws a network over its map as SVG or PNG. Each public function first gets a PictureMap from a
 * file or from pixels, lets SceneOf check it against the network and build the scene in the map
 * frame, then passes the scene to a writer. Failures in loading, checking or drawing reach the
 * caller as Error.
 */
#include "atlas/pictures.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "atlas/detail/grey_image.h"
#include "mapio/map_loader.h"
#include "view/png_picture.h"
#include "view/record_scene.h"
#include "view/svg_picture.h"

namespace atlas {

namespace {

struct PictureMap {
  cv::Mat grey;
  MapMetadata metadata;
  std::string name;  // for the legend and the errors
};

PictureMap MapOfFile(const std::string& file, const PictureOptions& options) {
  try {
    LoadedMap map = LoadMap(file, MapLoadOptions{options.maxPixels});
    // Only the last part of the path is kept as the name, so maps/floor.yaml shows as floor.yaml.
    return {std::move(map.grey), map.metadata, std::filesystem::path(file).filename().string()};
  } catch (const MapLoadError& e) {
    throw Error(e.what());
  }
}

// A build reports the scale it used, while a network read from JSON keeps the default 0, so the
// scale tells the two apart.
bool BuiltHere(const SpatialNetwork& network) { return network.report.scale > 0.0; }

double ScaleOf(const SpatialNetwork& network, const PictureMap& map, const PictureOptions& options) {
  if (BuiltHere(network)) return network.report.scale;
  return map.metadata.fromYaml ? map.metadata.resolution : options.scale;
}

// The query must have points, since front() and back() are undefined on an empty list; SceneOf
// filters out those without.
SceneRoute SceneRouteOf(const SpatialNetwork& network, const RouteQuery& query) {
  SceneRoute route;
  for (const Vec2& p : query.points) route.points.push_back(FromWorld(network.frame, p));
  route.start = route.points.front();
  route.goal = route.points.back();
  route.subareaIds = query.subareaIds;
  return route;
}

// The scene in the map frame, where the map image lies.
Scene SceneOf(const SpatialNetwork& network, const PictureMap& map, const PictureOptions& options) {
  const double scale = ScaleOf(network, map, options);
  if (!(scale > 0.0)) throw Error("cannot draw the network: the map scale must be a finite number above 0");
  // Made afresh from the subareas because network.areas may be in the world frame, where the
  // comparison with the image would fail.
  const std::vector<AreaRecord> areas = AreaRecordsOf(network.subareas);
  // The map's extent in metres: 400 columns at 0.05 metres per pixel reach 20 metres.
  const std::string offMap = OffMapProblem(areas, map.grey.cols * scale, map.grey.rows * scale);
  if (!offMap.empty()) throw Error("the network does not lie on the map \"" + map.name + "\": " + offMap);
  const double radius = BuiltHere(network) ? network.report.radius : kDefaultRobotSafetyRadius;
  Scene scene = SceneOfRecords(areas, map.grey, scale, map.name, radius);
  // Seed and counts exist only for a network built here; for one read from a file they would be
  // misleading zeros.
  if (BuiltHere(network)) {
    scene.seed = FromWorld(network.frame, network.report.seed);
    scene.seedKnown = true;
    scene.legend.wallCount = network.report.wallCount;
    scene.legend.generatedCount = network.report.generatedCount;
  }
  for (const RouteQuery& route : options.routes) {
    if (!route.points.empty()) scene.routes.push_back(SceneRouteOf(network, route));
  }
  return scene;
}

// The writers' own failures (a picture past the PNG's size limit, Cairo) as one line.
template <typename Draw>
auto Drawn(const Draw& draw) {
  try {
    return draw();
  } catch (const Error&) {
    // Error is itself a std::exception, so it is caught first and passed on without a second
    // prefix.
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string("cannot draw the network: ") + e.what());
  }
}

std::string Svg(const Scene& scene) {
  return Drawn([&] { return SvgPicture(scene); });
}

std::vector<unsigned char> Png(const Scene& scene, const PictureOptions& options) {
  PngOptions png;
  png.pixelsPerMetre = options.pixelsPerMetre;
  return Drawn([&] { return PngPicture(scene, png); });
}

PictureMap MapOfPixels(const GreyPixels& pixels) {
  // The metadata stays empty, so for a network read from a file the scale comes from the options.
  return {detail::GreyImageOf(pixels, "grey pixels"), {}, "grey pixels"};
}

}  // namespace

std::string NetworkSvg(const SpatialNetwork& network, const std::string& mapFile, const PictureOptions& options) {
  return Svg(SceneOf(network, MapOfFile(mapFile, options), options));
}

std::string NetworkSvg(const SpatialNetwork& network, const GreyPixels& map, const PictureOptions& options) {
  return Svg(SceneOf(network, MapOfPixels(map), options));
}

std::vector<unsigned char> NetworkPng(const SpatialNetwork& network, const std::string& mapFile,
                                      const PictureOptions& options) {
  return Png(SceneOf(network, MapOfFile(mapFile, options), options), options);
}

std::vector<unsigned char> NetworkPng(const SpatialNetwork& network, const GreyPixels& map,
                                      const PictureOptions& options) {
  return Png(SceneOf(network, MapOfPixels(map), options), options);
}

}  // namespace atlas
