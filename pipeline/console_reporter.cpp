/*
 * Turns pipeline events into console lines, keeping nothing between calls but the two streams and
 * `scaleName`. The layout relies on the order of calls: `ConversionStarted` leaves its line open,
 * `ConversionProgress` adds marks, and `ConversionFinished` begins with a line break to close it.
 * Flushing one stream before writing to the other keeps the texts in order where both reach the
 * same terminal.
 */
#include "pipeline/console_reporter.h"

#include <string>

#include "pipeline/parameter_defaults.h"

namespace atlas {

void ConsoleReporter::ConversionStarted() {
  out << "\nStart Atlas Converter ( Ver. 7th December 2010 )\n\n"
      << "Now Proccessing: " << std::flush;
}

void ConsoleReporter::MapRead(const std::string& mapFile, const MapMetadata& metadata) {
  // Only a YAML brings a resolution and origin to show; a plain image prints nothing.
  if (!metadata.fromYaml) return;
  out << "map YAML \"" << mapFile << "\": " << ParameterText(metadata.resolution) << " m per pixel, origin x "
      << ParameterText(metadata.originX) << " m, y " << ParameterText(metadata.originY) << " m, yaw "
      << ParameterText(metadata.originYaw) << " rad\n"
      << std::flush;
}

void ConsoleReporter::ScaleIgnored(double givenScale, const std::string& mapFile, double resolution) {
  err << scaleName << " " << ParameterText(givenScale) << " is ignored: the map YAML \"" << mapFile << "\" gives "
      << ParameterText(resolution) << " m per pixel.\n"
      << std::flush;
}

// `count` is the number of marks to add, not a total: 3 adds three, 0 adds none. It must not be
// negative, as the conversion to a string length would then give a huge value and throw.
void ConsoleReporter::ConversionProgress(int count) { err << std::string(count, '*') << std::flush; }

void ConsoleReporter::ConversionFinished(const std::vector<WallSegment>& walls) {
  err << "\n\nConvert finish!\n" << std::flush;
  out << "Number of Generated Lines = " << walls.size() << "\n\n" << std::flush;
}

void ConsoleReporter::WallFileFailed(const std::string& file, const std::string& reason) {
  err << "cannot write wall file \"" << file << "\": " << reason << "\n" << std::flush;
}

void ConsoleReporter::ImageFileFailed(const std::string& file, const std::string& reason) {
  err << "cannot write debug image \"" << file << "\": " << reason << "\n" << std::flush;
}

void ConsoleReporter::DecompositionStarted() { err << "Spatial network is constructed.\n" << std::flush; }

void ConsoleReporter::MergeStarted() { out << "\nTriangules are merged into convex polygons.\n"; }

void ConsoleReporter::SubareasGenerated(int count) {
  err << "\nNumber of generated Subareas = " << static_cast<unsigned>(count) << std::endl;
}

void ConsoleReporter::SeedInNoSubarea() {
  err << "Warning: the map's most open point lies in no subarea; the spatial network is empty.\n" << std::flush;
}

void ConsoleReporter::SubareasKept(int count) {
  err << "Number of optimised Subareas = " << static_cast<unsigned>(count) << std::endl;
}

// The kinds that open with a line break first close a progress line that may still be open. Only
// the last two name the map file themselves; the others rely on `reason`. The flush after the
// switch serves all of them.
void ConsoleReporter::PipelineFailed(const PipelineError& error) {
  switch (error.kind) {
    case PipelineError::kUnusableSettings:
      err << "Error: " << error.reason << "; no spatial network is built.\n";
      break;
    case PipelineError::kUnreadableMap:
      err << "\nError: " << error.reason << "; no spatial network is built.\n";
      break;
    case PipelineError::kFailed:
      err << "\nError: the spatial network of \"" << error.mapFile << "\" could not be built: " << error.reason << "\n";
      break;
    case PipelineError::kStopped:
      err << "\nStopped: the spatial network of \"" << error.mapFile << "\" is not built.\n";
      break;
  }
  err << std::flush;
}

}  // namespace atlas
