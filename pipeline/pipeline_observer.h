// PipelineObserver: everything the activation pipeline shows while it runs, as calls that a
// front end (the component, `atlas`) turns into its console lines, and the error value a failed
// run ends with.
//
// The pipeline writes no text itself. ConsoleReporter gives these calls the console texts that
// users and older tools know; the component adds what it must do at a step (its network store
// waits for the network from SubareasStarted on). Every method has an empty default.
#pragma once

#include <string>

#include "geometry/convex_decomposition.h"
#include "network/subarea.h"
#include "vectorize/conversion_observer.h"
#include "mapio/map_metadata.h"

namespace atlas {

// Why a run built no network.
struct PipelineError {
  enum Kind {
    kUnusableSettings,  // refused before anything ran; `reason` names the setting
    kUnreadableMap,     // the map could not be read; `reason` is one line naming the file
    kFailed,            // a stage failed; `reason` is what it said
    kStopped,           // asked to stop (RunStop) before it ended
  };
  Kind kind = kFailed;
  std::string mapFile;
  std::string reason;
};

class PipelineObserver : public ConversionObserver {
 public:
  // The map file is read (after ConversionStarted, before the first progress mark); `metadata`
  // is what it says beyond its pixels: a map YAML's resolution and origin, or nothing.
  virtual void MapRead(const std::string& /*mapFile*/, const MapMetadata& /*metadata*/) {}
  // The map YAML's resolution replaces the scale that was given, which differs from it.
  virtual void ScaleIgnored(double /*givenScale*/, const std::string& /*mapFile*/, double /*resolution*/) {}
  // The wall file could not be written; the run goes on.
  virtual void WallFileFailed(const std::string& /*file*/, const std::string& /*reason*/) {}
  // A debug image could not be written; the run goes on.
  virtual void ImageFileFailed(const std::string& /*file*/, const std::string& /*reason*/) {}
  // The walls are in the map frame; the decomposition starts.
  virtual void DecompositionStarted() {}
  // The decomposition's graph holds the walls (stage 0), then the cuts (1), then the triangulated
  // constraints (2); the triangles are collected next.
  virtual void DecompositionStageDone(int /*stage*/) {}
  // The triangles are about to be merged into convex pieces.
  virtual void MergeStarted() {}
  // The decomposition is done; the network is generated from here on.
  virtual void SubareasStarted() {}
  virtual void SubareasGenerated(int /*count*/) {}
  // Everything the reduction starts from: the decomposition, the subareas generated from it and
  // the map's most open point. For views that show what the network did not keep.
  virtual void NetworkGenerated(const ConvexDecomposition& /*decomposition*/, const SubareaSequence& /*generated*/,
                                const Vec2& /*seed*/) {}
  // The map's most open point lies in no subarea: the network is kept empty.
  virtual void SeedInNoSubarea() {}
  // The reduced network's size; the last call of a run that succeeds.
  virtual void SubareasKept(int /*count*/) {}
  // The last call of a run that fails.
  virtual void PipelineFailed(const PipelineError& /*error*/) {}
};

}  // namespace atlas
