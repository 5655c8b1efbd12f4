// The scene of a real map's network, built by the activation pipeline's own steps, for the
// view tests and the view benchmark. The one place where the view code meets the pipeline,
// so that a change of the pipeline's shape is mended here alone.
//
// The steps are the pipeline's (converter, flip into the map frame, decomposition, subareas
// at twice the radius, the most open point, the reachable part), taken one by one because
// the scene also shows what the pipeline throws away: the unreachable pieces and the borders
// too short to link (those with a kept subarea on one side at least). The converter writes
// "atlas.txt" into the working directory, as always.
//
//   const Scene scene = PipelineScene(ATLAS_SOURCE_DIR "/data/atlas.png", 0.1, 0.3);
#pragma once

#include <string>

#include "network/subarea.h"
#include "view/scene.h"

namespace atlas {

// Milliseconds spent: building the network (every pipeline step) and turning it into the scene.
struct PipelineSceneTimes {
  double networkMs = 0.0;
  double sceneMs = 0.0;
};

// The scene of `mapFile` at `scale` metres per pixel and robot `radius` metres, legend filled.
// Throws what the pipeline's steps throw (MapImageError for an unreadable map).
Scene PipelineScene(const std::string& mapFile, double scale, double radius, PipelineSceneTimes* times = nullptr);

// The reduced network as BuildSpatialNetwork gives it; empty when it fails.
SubareaSequence PipelineNetwork(const std::string& mapFile, double scale, double radius);

}  // namespace atlas
