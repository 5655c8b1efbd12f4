/*
 * Copies area records into the scene type that the drawing code takes, and checks that their
 * vertices lie on a map of a given size. Subareas are converted one by one in record order, and
 * the legend is completed last from the finished scene.
 */
#include "view/record_scene.h"

#include <algorithm>
#include <sstream>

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

// Six significant digits, as a person reads metres.
std::string Metres(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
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
  scene.legend.wallCount = -1;
  scene.legend.generatedCount = -1;
  // The counts and areas are computed from the scene, so the map, scale and subareas must be set
  // by now. The name, the radius and the two -1 marks for unknown counts pass through unchanged.
  scene.legend = LegendWithCounts(scene);
  return scene;
}

std::string OffMapProblem(const std::vector<AreaRecord>& areas, double width, double height) {
  // Lets a vertex on the map's edge miss it by rounding: on a map of 60 by 40 m the slack is
  // 0.00000006 m.
  const double slack = 1e-9 * std::max(width, height);
  for (const AreaRecord& area : areas) {
    for (const Vec2& v : area.vertexes) {
      if (!(v.x < -slack || v.x > width + slack || v.y < -slack || v.y > height + slack)) continue;
      return "subarea " + std::to_string(area.id) + " reaches " + Metres(v.x) + "," + Metres(v.y) +
             ", outside x 0 to " + Metres(width) + ", y 0 to " + Metres(height) + " m";
    }
  }
  return std::string();
}

}  // namespace atlas
