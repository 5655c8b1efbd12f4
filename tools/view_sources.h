// The network `atlas view` draws, from each of its sources, as the scene to draw and the
// network the route search runs over:
// - a map file (image or map YAML): the activation pipeline runs here (no wall file, no
//   images), and the scene shows what the network did not keep, the unreachable pieces and the
//   too-narrow borders;
// - a network JSON of `atlas network --json` or `atlas areas --json`, on a map file;
// - what a running component serves (live_network.h).
// The last two hold the kept network only (record_scene.h). A map YAML's resolution is the
// scale, as in the pipeline; `scaleNote` says when it replaces a --scale that was given.
//
//   const ViewedNetwork viewed = ViewOfMap({"data/atlas.png", 0.1, 0.5});  // throws ClientError
#pragma once

#include <optional>
#include <string>

#include "network/subarea_list.h"
#include "pipeline/pipeline_settings.h"
#include "pipeline/spatial_network_pipeline.h"
#include "tools/live_network.h"
#include "view/scene.h"

namespace atlas {

struct ViewedNetwork {
  Scene scene;
  SubareaList network;
  std::string scaleNote;                 // empty unless a map YAML overrides the given scale
  std::optional<PipelineReport> report;  // the pipeline's run on a map; none for a JSON or a component
  std::optional<MapMetadata> map;        // what the map file says (a map YAML's origin); none for a component
};

// Each throws ClientError (bad input) naming the file and the reason when it cannot be read.
// `progress`, when given, is told the pipeline's run.
ViewedNetwork ViewOfMap(const PipelineSettings& settings, PipelineObserver* progress = nullptr);
// `settings` gives the scale, the radius and the pixel limit; its map file is not read. A
// network reaching outside the map is refused: it was not built from that map at that scale.
ViewedNetwork ViewOfJson(const std::string& jsonFile, const std::string& mapFile, const PipelineSettings& settings);
ViewedNetwork ViewOfComponent(const LiveNetwork& live, double robotRadius);

}  // namespace atlas
