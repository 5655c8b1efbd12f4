// The scene of a map's spatial network as the pipeline builds it, including what the network
// did not keep: the pieces unreachable from the most open point, and the borders too short to
// link that touch a kept subarea (where the robot cannot leave the network).
//
// SceneRecorder is a pipeline observer that keeps, while the pipeline runs, what a scene needs
// beyond the reduced network; it prints the pipeline's console texts as `atlas network` does,
// to the streams it is given.
//
//   std::ostringstream quiet;
//   const NetworkScene built = BuildNetworkScene({"data/atlas.png", 0.1, 0.5}, quiet, quiet);
//   if (built.scene) WriteSvg(SvgPicture(*built.scene));
#pragma once

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pipeline/console_reporter.h"
#include "pipeline/spatial_network_pipeline.h"
#include "view/scene.h"

namespace atlas {

class SceneRecorder : public ConsoleReporter {
 public:
  SceneRecorder(std::ostream& console, std::ostream& errors, double robotDiameter)
      : ConsoleReporter(console, errors), diameter(robotDiameter) {}

  void ConversionFinished(const std::vector<WallSegment>& walls) override;
  void NetworkGenerated(const ConvexDecomposition& decomposition, const SubareaSequence& generated,
                        const Vec2& seed) override;

  // The scene of the reduced network `kept`, on the map image `map` at `metresPerPixel`.
  Scene SceneOf(const SubareaList& kept, const cv::Mat& map, double metresPerPixel, const std::string& mapName,
                double robotRadius) const;

 private:
  double diameter;
  int wallCount = 0;
  SubareaSequence generated;
  // Every border between two pieces that is not a wall and shorter than the diameter.
  std::vector<NarrowEdge> shortBorders;
  Vec2 seed;
};

struct NetworkScene {
  std::optional<Scene> scene;  // none when the pipeline failed
  PipelineResult result;
};

// The rooms and doors of `plan` into `scene`, in its rooms' and doors' lists.
void AddRoomsToScene(const RoomPlan& plan, Scene& scene);

// Runs the pipeline on `settings` (leaving no files) and makes the scene of its network;
// `progress`, when given, is told the run too.
NetworkScene BuildNetworkScene(const PipelineSettings& settings, std::ostream& out, std::ostream& err,
                               PipelineObserver* progress = nullptr);

}  // namespace atlas
