// ConsoleReporter: the console texts of the map pipeline, in one place.
//
// It writes the converter's banner, a map YAML's resolution and origin and the wall count to
// `out`, its progress marks and finish line, the network's counts, warnings and errors to `err`,
// each piece flushed so that a user sees the two streams in this order. The component passes
// the standard output and error streams; `atlas network --json -` passes standard error twice,
// keeping standard output for the JSON. `scaleName` is what the user calls the scale setting
// (the component's InputMapScale, `atlas`'s --scale), for the line saying a map YAML overrides it.
//
//   ConsoleReporter console(std::cout, std::cerr, "--scale");
//   PipelineResult result = BuildSpatialNetwork(settings, console, StageFiles{});
#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "pipeline/pipeline_observer.h"

namespace atlas {

class ConsoleReporter : public PipelineObserver {
 public:
  ConsoleReporter(std::ostream& output, std::ostream& diagnostics, std::string scaleParameter = "InputMapScale")
      : out(output), err(diagnostics), scaleName(std::move(scaleParameter)) {}

  void ConversionStarted() override;
  void MapRead(const std::string& mapFile, const MapMetadata& metadata) override;
  void ScaleIgnored(double givenScale, const std::string& mapFile, double resolution) override;
  void ConversionProgress(int count) override;
  void ConversionFinished(const std::vector<WallSegment>& walls) override;
  void WallFileFailed(const std::string& file, const std::string& reason) override;
  void ImageFileFailed(const std::string& file, const std::string& reason) override;
  void DecompositionStarted() override;
  void MergeStarted() override;
  void SubareasGenerated(int count) override;
  void SeedInNoSubarea() override;
  void SubareasKept(int count) override;
  void PipelineFailed(const PipelineError& error) override;

 private:
  std::ostream& out;
  std::ostream& err;
  std::string scaleName;
};

}  // namespace atlas
