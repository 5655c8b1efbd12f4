/*
 * Runs the activation pipeline on a map file, either through to a drawable scene or only as far as
 * the reduced network. The two functions share no state and each builds from scratch, so a test
 * can compare their results; on failure the first throws and the second returns an empty sequence.
 */
#include "tests/view/pipeline_scene.h"

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "geometry/stage_clock.h"
#include "view/network_scene.h"

namespace atlas {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

Scene PipelineScene(const std::string& mapFile, double scale, double radius, PipelineSceneTimes* times) {
  // The pipeline's console report is not the scene's business.
  std::ostringstream discarded;
  const Clock::time_point begin = Clock::now();
  NetworkScene built = BuildNetworkScene({mapFile, scale, radius}, discarded, discarded);
  if (!built.scene) throw std::runtime_error(built.result.error ? built.result.error->reason : "no network");
  const PipelineReport& r = built.result.report;
  if (times != nullptr) {
    // Elapsed time outside these five steps counts as scene time: 130 ms with 100 ms of steps
    // leaves 30 ms.
    const double networkMs = r.convertMs + r.decomposeMs + r.makeSubareasMs + r.farthestFreePointMs + r.keepReachableMs;
    *times = {networkMs, MillisecondsSince(begin) - networkMs};
  }
  return *built.scene;
}

SubareaSequence PipelineNetwork(const std::string& mapFile, double scale, double radius) {
  PipelineObserver quiet;
  const PipelineResult result = BuildSpatialNetwork({mapFile, scale, radius}, quiet, StageFiles{});
  return result.network ? result.network->Subareas() : SubareaSequence();
}

}  // namespace atlas
