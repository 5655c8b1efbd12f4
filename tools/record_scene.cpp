/*
 * Builds a scene for the viewer from subarea records, a map image and its scale, with the legend
 * filled in last.
 */
#include "tools/record_scene.h"

#include "view/scene_legend.h"

namespace atlas {

namespace {

SceneSubarea SceneSubareaOf(const AreaRecord& area) {
  SceneSubarea subarea;
  subarea.id = area.id;
  subarea.outline = area.vertexes;
  subarea.population = area.population;
  for (const LinkRecord& link : area.links) subarea.links.push_back({link.id, BorderOf(link)});
  return subarea;
}

}  // namespace

Scene SceneOfRecords(const std::vector<AreaRecord>& areas, const cv::Mat& map, double metresPerPixel,
                     const std::string& mapName, double robotRadius) {
  Scene scene;
  scene.map = map;
  scene.metresPerPixel = metresPerPixel;
  for (const AreaRecord& area : areas) scene.subareas.push_back(SceneSubareaOf(area));
  scene.seedKnown = false;
  scene.legend.mapName = mapName;
  scene.legend.robotRadius = robotRadius;
  // Records hold subareas and links but no wall or generated counts, so both are set to -1.
  scene.legend.wallCount = -1;
  scene.legend.generatedCount = -1;
  // Takes the whole scene as input, so the subareas and legend fields above must be set first.
  scene.legend = LegendWithCounts(scene);
  return scene;
}

}  // namespace atlas
