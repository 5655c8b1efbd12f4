// ObserverPair: tells two pipeline observers everything, the first first, so that a front end
// can add its own view of a run (a progress display) to one that prints the console texts.
//
//   ObserverPair both(console, progress);
//   BuildSpatialNetwork(settings, both, files);
#pragma once

#include <string>
#include <vector>

#include "pipeline/pipeline_observer.h"

namespace atlas {

// Passes each event with its arguments unchanged to `first`, then to `second`, within the same
// call. An exception from `first` leaves before `second` is told. An event added to
// `PipelineObserver` needs an override here as well, or neither observer hears of it through the
// pair.
class ObserverPair : public PipelineObserver {
 public:
  // Keeps references only, so both observers must outlive the pair. A pair is an observer itself,
  // so pairs can be nested to reach three or more.
  ObserverPair(PipelineObserver& firstObserver, PipelineObserver& secondObserver)
      : first(firstObserver), second(secondObserver) {}

  void ConversionStarted() override {
    first.ConversionStarted();
    second.ConversionStarted();
  }
  // Passing one observer as both would tell it everything twice: a `ConsoleReporter` would print
  // six marks for a count of 3.
  void ConversionProgress(int count) override {
    first.ConversionProgress(count);
    second.ConversionProgress(count);
  }
  void ConversionFinished(const std::vector<WallSegment>& walls) override {
    first.ConversionFinished(walls);
    second.ConversionFinished(walls);
  }
  void MapRead(const std::string& mapFile, const MapMetadata& metadata) override {
    first.MapRead(mapFile, metadata);
    second.MapRead(mapFile, metadata);
  }
  void ScaleIgnored(double givenScale, const std::string& mapFile, double resolution) override {
    first.ScaleIgnored(givenScale, mapFile, resolution);
    second.ScaleIgnored(givenScale, mapFile, resolution);
  }
  void WallFileFailed(const std::string& file, const std::string& reason) override {
    first.WallFileFailed(file, reason);
    second.WallFileFailed(file, reason);
  }
  void ImageFileFailed(const std::string& file, const std::string& reason) override {
    first.ImageFileFailed(file, reason);
    second.ImageFileFailed(file, reason);
  }
  void DecompositionStarted() override {
    first.DecompositionStarted();
    second.DecompositionStarted();
  }
  // Forwarded although `ConsoleReporter` does not override it, since the other observer may.
  void DecompositionStageDone(int stage) override {
    first.DecompositionStageDone(stage);
    second.DecompositionStageDone(stage);
  }
  void MergeStarted() override {
    first.MergeStarted();
    second.MergeStarted();
  }
  void SubareasStarted() override {
    first.SubareasStarted();
    second.SubareasStarted();
  }
  void SubareasGenerated(int count) override {
    first.SubareasGenerated(count);
    second.SubareasGenerated(count);
  }
  // Both observers see the same objects; the pair makes no copy for either.
  void NetworkGenerated(const ConvexDecomposition& decomposition, const SubareaSequence& generated,
                        const Vec2& seed) override {
    first.NetworkGenerated(decomposition, generated, seed);
    second.NetworkGenerated(decomposition, generated, seed);
  }
  void SeedInNoSubarea() override {
    first.SeedInNoSubarea();
    second.SeedInNoSubarea();
  }
  void SubareasKept(int count) override {
    first.SubareasKept(count);
    second.SubareasKept(count);
  }
  void PipelineFailed(const PipelineError& error) override {
    first.PipelineFailed(error);
    second.PipelineFailed(error);
  }

 private:
  // Being references, these cannot be pointed at other observers later, and the pair cannot be
  // assigned to.
  PipelineObserver& first;
  PipelineObserver& second;
};

}  // namespace atlas
