/*
 * Computes a legend's counts and areas from the scene, counting links through UniqueLinks so the
 * number matches the borders drawn.
 */
#include "view/scene_legend.h"

#include <cmath>

#include "view/scene_graph.h"

namespace atlas {

double FreeArea(const cv::Mat& map, double metresPerPixel) {
  if (map.empty() || map.type() != CV_8UC1) return 0.0;
  // The comparison yields a mask that is nonzero at free pixels. At 0.05 m per pixel, 400 of them
  // make 1 m2.
  const int freePixels = cv::countNonZero(map <= 20);
  return freePixels * metresPerPixel * metresPerPixel;
}

double OutlineArea(const std::vector<Vec2>& outline) { return std::fabs(SignedArea(outline)); }

SceneLegend LegendWithCounts(const Scene& scene) {
  SceneLegend legend = scene.legend;
  legend.pixelCount = scene.map.rows * scene.map.cols;
  legend.keptCount = static_cast<int>(scene.subareas.size());
  legend.linkCount = static_cast<int>(UniqueLinks(scene.subareas).size());
  // The copied legend may already hold an area, so the sum restarts from zero.
  legend.keptFreeArea = 0.0;
  for (const SceneSubarea& subarea : scene.subareas) legend.keptFreeArea += OutlineArea(subarea.outline);
  legend.totalFreeArea = FreeArea(scene.map, scene.metresPerPixel);
  return legend;
}

}  // namespace atlas
