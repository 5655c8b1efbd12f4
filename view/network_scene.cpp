#include "view/network_scene.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "network/make_subareas.h"
#include "mapio/map_loader.h"
#include "pipeline/map_reading.h"
#include "pipeline/observer_pair.h"
#include "view/scene_legend.h"

namespace atlas {

namespace {

SceneSubarea SceneSubareaOf(const Subarea& subarea) {
  SceneSubarea s;
  s.id = subarea.Id();
  s.outline = subarea.vertices;
  s.population = subarea.population;
  for (const SubareaLink& link : subarea.links) s.links.push_back({link.id, link.border});
  return s;
}

}  // namespace

void SceneRecorder::ConversionFinished(const std::vector<WallSegment>& walls) {
  // The base class does the console output, which this override would otherwise silence.
  ConsoleReporter::ConversionFinished(walls);
  wallCount = static_cast<int>(walls.size());
}

void SceneRecorder::NetworkGenerated(const ConvexDecomposition& decomposition, const SubareaSequence& subareas,
                                     const Vec2& mostOpenPoint) {
  generated = subareas;
  seed = mostOpenPoint;
  // Cleared before the early return, so a reused recorder keeps no borders of an earlier run, even
  // with a diameter of 0.
  shortBorders.clear();
  if (diameter <= 0.0) return;
  // At diameter 0 every border that is not a wall links; the short ones are those the network lacks.
  for (const Subarea& subarea : MakeSubareas(decomposition, 0.0)) {
    for (const SubareaLink& link : subarea.links) {
      const double length = link.border.Length();
      // A border is seen from both of its sides, so only the smaller id records it: 3 to 7 counts,
      // 7 to 3 does not. A border exactly as long as the diameter is not short.
      if (subarea.Id() < link.id && length < diameter)
        shortBorders.push_back({subarea.Id(), link.id, link.border, length});
    }
  }
}

Scene SceneRecorder::SceneOf(const SubareaList& kept, const cv::Mat& map, double metresPerPixel,
                             const std::string& mapName, double robotRadius) const {
  Scene scene;
  scene.map = map;
  scene.metresPerPixel = metresPerPixel;
  scene.seed = seed;
  std::set<int> keptIds;
  for (const Subarea& subarea : kept.Subareas()) {
    scene.subareas.push_back(SceneSubareaOf(subarea));
    keptIds.insert(subarea.Id());
  }
  for (const Subarea& subarea : generated) {
    if (keptIds.count(subarea.Id()) == 0) scene.droppedPieces.push_back(subarea.vertices);
  }
  // The short borders inside unreachable clutter would only bury the ones that matter.
  for (const NarrowEdge& edge : shortBorders) {
    if (keptIds.count(edge.first) != 0 || keptIds.count(edge.second) != 0) scene.narrowEdges.push_back(edge);
  }
  scene.legend.mapName = mapName;
  scene.legend.robotRadius = robotRadius;
  scene.legend.wallCount = wallCount;
  scene.legend.generatedCount = static_cast<int>(generated.size());
  // Last, because it takes the scene with the subareas and legend fields already filled in.
  scene.legend = LegendWithCounts(scene);
  return scene;
}

void AddRoomsToScene(const RoomPlan& plan, Scene& scene) {
  for (const Room& room : plan.rooms) {
    scene.rooms.push_back(
        {room.number, room.kind == RoomKind::kCorridor, room.area, room.outline, room.subareas, room.doors});
  }
  for (const Door& door : plan.doors) {
    scene.doors.push_back({door.number, door.roomA, door.roomB, door.position, door.width});
  }
}

NetworkScene BuildNetworkScene(const PipelineSettings& settings, std::ostream& out, std::ostream& err,
                               PipelineObserver* progress) {
  SceneRecorder recorder(out, err, 2.0 * settings.safetyRadius);
  NetworkScene built;
  if (progress != nullptr) {
    ObserverPair both(recorder, *progress);
    built.result = BuildSpatialNetwork(settings, both, StageFiles{});
  } else {
    built.result = BuildSpatialNetwork(settings, recorder, StageFiles{});
  }
  if (!built.result.network) return built;
  // The picture's map is read again, as the pipeline read it: within its limit, at the scale it chose.
  LoadedMap loaded = LoadMap(settings.mapFile, MapLoadOptions{settings.maxMapPixels});
  cv::Mat map = loaded.grey;
  if (settings.lightIsFree && !loaded.metadata.fromYaml) ReadLightAsFree(map);
  if (settings.closeBorder) CloseBorder(map);
  const double scale = built.result.report.scale;
  built.scene = recorder.SceneOf(*built.result.network, map, scale,
                                 std::filesystem::path(settings.mapFile).filename().string(), settings.safetyRadius);
  // The share kept is of the free region the walls enclose, as the command line tells it.
  built.scene->legend.totalFreeArea = built.result.report.freeArea;
  // The decomposition also cuts up the outside and the obstacles: only dropped free space is hatched.
  const cv::Mat freeSpace = LargestFreeRegion(map);
  std::vector<std::vector<Vec2>>& dropped = built.scene->droppedPieces;
  dropped.erase(
      std::remove_if(dropped.begin(), dropped.end(),
                     [&](const std::vector<Vec2>& piece) { return !CentreOnFreeSpace(piece, freeSpace, scale); }),
      dropped.end());
  AddRoomsToScene(built.result.rooms, *built.scene);
  return built;
}

}  // namespace atlas
