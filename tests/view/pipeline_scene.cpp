#include "tests/view/pipeline_scene.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include "component/network_pipeline.h"
#include "geometry/convex_decomposer.h"
#include "network/farthest_free_point.h"
#include "network/make_subareas.h"
#include "network/subarea_list.h"
#include "vectorize/map_converter.h"
#include "vectorize/map_image.h"
#include "view/scene_legend.h"

namespace atlas {

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

SceneSubarea SceneSubareaOf(const Subarea& subarea) {
  SceneSubarea s;
  s.id = subarea.Id();
  s.outline = subarea.vertices;
  s.population = subarea.population;
  for (const SubareaLink& link : subarea.links) s.links.push_back({link.id, link.border});
  return s;
}

// Every border too short to link between two subareas of which one at least is kept, each
// once: those tell where the robot cannot leave the network; the ones inside unreachable
// clutter would only bury them.
std::vector<NarrowEdge> NarrowEdges(const ConvexDecomposer& decomposer, double diameter, const std::set<int>& kept) {
  std::vector<NarrowEdge> edges;
  if (diameter <= 0.0) return edges;
  for (const Subarea& subarea : MakeSubareas(decomposer, 0.0)) {
    for (const SubareaLink& link : subarea.links) {
      const double length = link.border.Length();
      if (subarea.Id() > link.id || !(length < diameter)) continue;
      if (kept.count(subarea.Id()) != 0 || kept.count(link.id) != 0) edges.push_back({subarea.Id(), link.id, link.border, length});
    }
  }
  return edges;
}

}  // namespace

Scene PipelineScene(const std::string& mapFile, double scale, double radius, PipelineSceneTimes* times) {
  // The converter's console report is not the scene's business.
  std::ostringstream discarded;
  Clock::time_point begin = Clock::now();
  MapConverter converter(16, 0.8, scale);
  converter.out = &discarded;
  converter.err = &discarded;
  std::vector<WallSegment> walls = converter.Convert(mapFile);
  FlipToMapFrame(walls, converter.freeSpace.rows, scale);
  const int wallCount = static_cast<int>(walls.size());
  const ConvexDecomposer decomposer(std::move(walls));
  const SubareaSequence generated = MakeSubareas(decomposer, 2.0 * radius);
  const Vec2 seed = FarthestFreePoint(converter.freeSpace, scale);
  SubareaList network(generated);
  const SubareaSequence kept = network.KeepReachable(seed);
  const double networkMs = MillisecondsSince(begin);

  begin = Clock::now();
  Scene scene;
  scene.map = LoadMapImage(mapFile);
  scene.metresPerPixel = scale;
  scene.seed = seed;
  std::set<int> keptIds;
  for (const Subarea& subarea : kept) {
    scene.subareas.push_back(SceneSubareaOf(subarea));
    keptIds.insert(subarea.Id());
  }
  for (const Subarea& subarea : generated) {
    if (keptIds.count(subarea.Id()) == 0) scene.droppedPieces.push_back(subarea.vertices);
  }
  scene.narrowEdges = NarrowEdges(decomposer, 2.0 * radius, keptIds);
  scene.legend.mapName = std::filesystem::path(mapFile).filename().string();
  scene.legend.robotRadius = radius;
  scene.legend.wallCount = wallCount;
  scene.legend.generatedCount = static_cast<int>(generated.size());
  scene.legend = LegendWithCounts(scene);
  if (times != nullptr) *times = {networkMs, MillisecondsSince(begin)};
  return scene;
}

SubareaSequence PipelineNetwork(const std::string& mapFile, double scale, double radius) {
  PipelineSettings settings;
  settings.mapFile = mapFile;
  settings.scale = scale;
  settings.safetyRadius = radius;
  std::unique_ptr<SubareaList> network;
  std::mutex lock;
  if (!BuildSpatialNetwork(settings, network, lock) || !network) return SubareaSequence();
  return network->Subareas();
}

}  // namespace atlas
