/*
 * Turns the figures of a PipelineReport into the lines a command tells its user. NotesOn decides
 * which notes and which failure apply, the helpers of the unnamed namespace word them, and
 * TellBuildNotes writes them and reduces the outcome to a bool. The functions keep no state. The
 * half-radius figure in the low-coverage note depends on a report that holds it, which
 * WithNotesMeasured asks for before the pipeline runs.
 */
#include "tools/build_notes.h"

#include <cstdio>

#include "pipeline/parameter_defaults.h"

namespace atlas {

namespace {

// A ROS image read as dark-free shows its walls as the free space: a few per cent of the image,
// against a floor of light pixels many times as large, which (unlike the white around a drawn
// plan) is not what the image's edge is made of.
bool LooksWhiteFree(const PipelineReport& report) {
  const MapShares& shares = report.shares;
  // The fourfold test only decides above 2.5 % dark, since below that the 10 % floor for light is
  // the stricter one. With 4 % dark, 12 % light fails (0.12 is under 0.16) and 40 % light passes.
  return !report.map.fromYaml && shares.dark < 0.05 && shares.light >= 0.1 && shares.light > 4.0 * shares.dark &&
         shares.borderLight < 0.5;
}

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", 100.0 * share);
  return text;
}

std::string SquareMetres(double area) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", area);
  return text;
}

std::string WhiteFreeLine(const PipelineSettings& settings, const PipelineReport& report) {
  return "\"" + settings.mapFile + "\" reads like a ROS map whose white is free (" + Percent(report.shares.dark) +
         " of its pixels dark, " + Percent(report.shares.light) +
         " light): give its map YAML, or --white-free to read light pixels as free";
}

std::string EmptyReason(const PipelineSettings& settings, const PipelineReport& report) {
  // No walls is tested first because it explains the emptiness by the map itself; with walls
  // present, the starting point is to blame.
  if (report.wallCount == 0)
    return "the spatial network of \"" + settings.mapFile + "\" is empty: the map has no free region with walls " +
           "around it (free is grey 20 or less" + (settings.lightIsFree ? ", read from light pixels)" : ")");
  return "the spatial network of \"" + settings.mapFile + "\" is empty: the map's most open point lies in no " +
         "subarea";
}

std::string LowCoverageLine(const PipelineSettings& settings, const PipelineReport& report) {
  // NotesOn calls this only when keptArea is below a fraction of freeArea, so freeArea is above
  // zero here.
  const double share = report.keptArea / report.freeArea;
  std::string line = "the network keeps only " + Percent(share) + " of the free region at radius " +
                     ParameterText(settings.safetyRadius) + " m (narrower passages are not linked)";
  // A negative area means there is no half-radius figure, and the suggestion is dropped. At radius
  // 0.5 the text offers --radius 0.25.
  if (report.halfRadiusKeptArea >= 0.0) {
    const double half = 0.5 * settings.safetyRadius;
    line += "; at " + ParameterText(half) + " m it keeps " + Percent(report.halfRadiusKeptArea / report.freeArea) +
            " (--radius " + ParameterText(half) + ")";
  }
  return line;
}

}  // namespace

PipelineSettings WithNotesMeasured(PipelineSettings settings) {
  settings.measureForNotes = true;
  return settings;
}

std::string MapReadingProblem(const PipelineSettings& settings, const PipelineReport& report) {
  if (settings.lightIsFree || !LooksWhiteFree(report)) return std::string();
  return WhiteFreeLine(settings, report);
}

BuildNotes NotesOn(const PipelineSettings& settings, const PipelineReport& report) {
  BuildNotes notes;
  if (report.freeTouchesBorder && !settings.closeBorder)
    notes.lines.push_back("the free region of \"" + settings.mapFile +
                          "\" reaches the image's edge, where no wall is traced; --close-border reads the map as if "
                          "framed by one blocked pixel");
  // The inverted reading comes before the empty network, since an image read the wrong way round
  // can also yield nothing and its reason names the cure. The border note above is independent and
  // may accompany either failure.
  const std::string reading = MapReadingProblem(settings, report);
  if (!reading.empty()) {
    notes.failure = reading;
  } else if (report.keptCount == 0) {
    notes.failure = EmptyReason(settings, report);
  } else if (report.keptArea < kLowCoverage * report.freeArea) {
    notes.lines.push_back(LowCoverageLine(settings, report));
  }
  return notes;
}

bool TellBuildNotes(const std::string& prefix, const PipelineSettings& settings, const PipelineReport& report,
                    std::ostream& err, bool failureOnly) {
  const BuildNotes notes = NotesOn(settings, report);
  if (!failureOnly)
    for (const std::string& line : notes.lines) err << prefix << ": " << line << "\n";
  // The failure is written even with failureOnly, which silences just the notes.
  if (!notes.failure.empty()) err << prefix << ": " << notes.failure << "\n";
  err.flush();
  return notes.failure.empty();
}

std::string CoverageLine(const PipelineReport& report) {
  if (report.freeArea <= 0.0) return "kept: no free region";
  return "kept: " + Percent(report.keptArea / report.freeArea) + " of the free region (" +
         SquareMetres(report.keptArea) + " of " + SquareMetres(report.freeArea) + " m2)";
}

}  // namespace atlas
