// What `atlas` says about a network it built beyond the pipeline's own console texts: the share
// of the free region the network keeps, and the notes that explain a poor result in one line
// each, with the option that helps: an image that reads like a white-free ROS map given without
// its YAML, a free region reaching the image's edge, a radius that drops much of the building.
// An empty network, and a map that reads like a white-free image, are failures of the command,
// with their reason.
//
//   const BuildNotes notes = NotesOn(settings, result.report);
//   for (const std::string& line : notes.lines) std::cerr << "atlas network: " << line << "\n";
//   if (!notes.failure.empty()) return kBadInput;
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "pipeline/pipeline_settings.h"
#include "pipeline/spatial_network_pipeline.h"

namespace atlas {

struct BuildNotes {
  std::vector<std::string> lines;  // each one line, without the command's prefix
  std::string failure;             // why the command fails: the network is empty, or the map reads inverted
};

// The settings the notes need measured (PipelineSettings::measureForNotes) on top of `settings`.
[[nodiscard]] PipelineSettings WithNotesMeasured(PipelineSettings settings);

// Why the map as read cannot be meant (it reads like a white-free image given without its YAML);
// empty when nothing says so. Part of NotesOn's failure.
[[nodiscard]] std::string MapReadingProblem(const PipelineSettings& settings, const PipelineReport& report);

[[nodiscard]] BuildNotes NotesOn(const PipelineSettings& settings, const PipelineReport& report);

// Writes each note (unless `failureOnly`) to `err` as "PREFIX: LINE", then the failure; false on
// a failure.
[[nodiscard]] bool TellBuildNotes(const std::string& prefix, const PipelineSettings& settings,
                                  const PipelineReport& report, std::ostream& err, bool failureOnly = false);

// "kept: 87.3 % of the free region (1234.5 of 1414.2 m2)", or with nothing free "kept: no free region".
[[nodiscard]] std::string CoverageLine(const PipelineReport& report);

}  // namespace atlas
