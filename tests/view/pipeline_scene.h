// The scene of a real map's network, built by the activation pipeline (BuildNetworkScene), for
// the view tests and the view benchmark, with the time the network and the scene took.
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
// Throws std::runtime_error with the pipeline's reason when it builds no network.
Scene PipelineScene(const std::string& mapFile, double scale, double radius, PipelineSceneTimes* times = nullptr);

// The reduced network as BuildSpatialNetwork gives it; empty when it fails.
SubareaSequence PipelineNetwork(const std::string& mapFile, double scale, double radius);

}  // namespace atlas
