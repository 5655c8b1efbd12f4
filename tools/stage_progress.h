// StageProgress: a pipeline observer that shows how far a long command has got, on standard
// error, by the pipeline's stages (decode, trace, cuts, triangulation, collection, merge,
// network), and at the end what share of the time each took.
//
// Live (standard error is a terminal): one line, rewritten as each stage begins. Lines: one
// plain line as each stage ends, with the time since the start, for logs. Both end with one summary line. Stages before
// `firstShown` are left to the console's own marks (the converter's row of asterisks).
//
//   StageProgress progress("atlas view", std::cerr, ChosenProgress(given));
//   ObserverPair both(recorder, progress);
//   ... run the pipeline with `both` ...
//   progress.Summarise(result.report);
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pipeline/spatial_network_pipeline.h"

namespace atlas {

enum class ProgressMode { None, Live, Lines };

// The first stage after the converter's: the cuts.
constexpr int kFirstStageAfterTracing = 2;

// Live when standard error is a terminal, else Lines when `asked` (--progress), else None.
[[nodiscard]] ProgressMode ChosenProgress(bool asked);
// Lines when standard error is a terminal or `asked`, else None: for commands whose console
// already writes to the terminal, where a rewritten line would tangle with it.
[[nodiscard]] ProgressMode ChosenProgressLines(bool asked);

// "built in 1.23 s: decode 4 %, trace 10 %, ..." of a run's report.
[[nodiscard]] std::string StageShares(const PipelineReport& report);

class StageProgress : public PipelineObserver {
 public:
  StageProgress(std::string commandName, std::ostream& errors, ProgressMode shown, int firstShownStage = 0)
      : prefix(std::move(commandName)), err(errors), mode(shown), firstShown(firstShownStage) {}

  void ConversionStarted() override;
  void MapRead(const std::string& mapFile, const MapMetadata& metadata) override;
  void ConversionFinished(const std::vector<WallSegment>& walls) override;
  void DecompositionStageDone(int stage) override;
  void MergeStarted() override;
  void SubareasStarted() override;
  void SubareasKept(int count) override;
  void PipelineFailed(const PipelineError& error) override;

  // The summary line, after a run that built its network.
  void Summarise(const PipelineReport& report);

 private:
  void Done(int stage);
  void ClearLine();

  std::string prefix;
  std::ostream& err;
  ProgressMode mode;
  int firstShown;
  int done = -1;  // the last stage finished
  std::chrono::steady_clock::time_point started;
  bool lineShown = false;
};

}  // namespace atlas
