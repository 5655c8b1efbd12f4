#include "tools/stage_progress.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <utility>

namespace atlas {

namespace {

constexpr int kStageCount = 7;
constexpr std::array<const char*, kStageCount> kStageNames = {"decode",     "trace", "cuts",   "triangulation",
                                                              "collection", "merge", "network"};

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point begin, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

std::string Fixed(double value, const char* format) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), format, value);
  return text.data();
}

}  // namespace

ProgressMode ChosenProgress(bool asked) {
  if (::isatty(STDERR_FILENO) == 1) return ProgressMode::Live;
  return asked ? ProgressMode::Lines : ProgressMode::None;
}

ProgressMode ChosenProgressLines(bool asked) {
  return ::isatty(STDERR_FILENO) == 1 || asked ? ProgressMode::Lines : ProgressMode::None;
}

std::string StageShares(const PipelineReport& report) {
  const DecompositionTimings& d = report.decomposition;
  const std::array<double, kStageCount> ms = {
      report.conversion.loadMs,
      report.convertMs - report.conversion.loadMs,
      d.graph + d.cuts,
      d.triangulation,
      d.collection,
      d.merging,
      report.makeSubareasMs + report.farthestFreePointMs + report.keepReachableMs};
  double total = 0.0;
  for (const double stage : ms) total += stage > 0.0 ? stage : 0.0;
  std::string text = "built in " + Fixed(total / 1000.0, "%.2f") + " s:";
  for (int i = 0; i < kStageCount; ++i) {
    const double share = total > 0.0 && ms[i] > 0.0 ? 100.0 * ms[i] / total : 0.0;
    text += std::string(i == 0 ? " " : ", ") + kStageNames[i] + " " + Fixed(share, "%.0f") + " %";
  }
  return text;
}

void StageProgress::ConversionStarted() {
  started = Clock::now();
  done = -1;
  Done(-1);
}

void StageProgress::MapRead(const std::string& /*mapFile*/, const MapMetadata& /*metadata*/) { Done(0); }

void StageProgress::ConversionFinished(const std::vector<WallSegment>& /*walls*/) { Done(1); }

void StageProgress::DecompositionStageDone(int stage) {
  // The graph with its cuts ends "cuts", its triangulation "triangulation"; the walls alone end nothing shown.
  if (stage >= 1) Done(kFirstStageAfterTracing + stage - 1);
}

void StageProgress::MergeStarted() { Done(4); }

void StageProgress::SubareasStarted() { Done(5); }

void StageProgress::SubareasKept(int /*count*/) {
  Done(6);
  ClearLine();
}

void StageProgress::PipelineFailed(const PipelineError& /*error*/) { ClearLine(); }

void StageProgress::Summarise(const PipelineReport& report) {
  if (mode == ProgressMode::None) return;
  ClearLine();
  err << prefix << ": " << StageShares(report) << std::endl;
}

// Marks every stage up to `stage` done (a map without walls skips the decomposition's).
void StageProgress::Done(int stage) {
  if (mode == ProgressMode::None || stage < done) return;
  const Clock::time_point now = Clock::now();
  if (mode == ProgressMode::Lines) {
    for (int s = done + 1; s <= stage; ++s) {
      if (s < firstShown) continue;
      err << prefix << ": " << kStageNames[s] << " done (" << s + 1 << "/" << kStageCount << ") after "
          << Fixed(MillisecondsBetween(started, now) / 1000.0, "%.2f") << " s\n";
    }
    err.flush();
  } else if (stage + 1 < kStageCount && stage + 1 >= firstShown) {
    err << "\r\033[K" << prefix << ": " << kStageNames[stage + 1] << " (" << stage + 2 << "/" << kStageCount
        << ") after " << Fixed(MillisecondsBetween(started, now) / 1000.0, "%.1f") << " s" << std::flush;
    lineShown = true;
  }
  if (stage > done) done = stage;
}

void StageProgress::ClearLine() {
  if (!lineShown) return;
  err << "\r\033[K" << std::flush;
  lineShown = false;
}

}  // namespace atlas
