/*
 * Declares command-line options shared by several kinds of command and binds them to the caller's
 * settings. The option groups nest: AddPipelineOptions includes AddMapOptions, which includes
 * AddMapReadingOptions, so a command calls just one of them, as CLI11 refuses a name added twice.
 * The parser writes through the references it is given, so the settings must outlive the parse.
 */
#include "tools/network_arguments.h"

#include "tools/number_arguments.h"

namespace atlas {

// An empty string tells CLI11 that the value is accepted. The parsed point is thrown away and the
// text left unchanged, so the command has to call ParsePoint again to get the numbers.
const CLI::Validator kPointArgument(
    [](std::string& text) -> std::string {
      Vec2 point;
      if (!ParsePoint(text, point)) return "\"" + text + "\" is not a point X,Y of two finite numbers";
      return std::string();
    },
    "X,Y");

// Splits at the first comma, so "1.5,-2" gives x 1.5 and y -2. If only the second half fails,
// `point.x` may already be set; use the point only when the result is true.
bool ParsePoint(const std::string& text, Vec2& point) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  return ParseFinite(text.substr(0, comma), point.x) && ParseFinite(text.substr(comma + 1), point.y);
}

// The help shows the values `settings` holds at this moment as defaults, so they must be set
// before the call. The returned option lets a caller ask after parsing whether --scale was typed,
// which the number alone cannot tell.
CLI::Option* AddMapOptions(CLI::App& command, PipelineSettings& settings) {
  command
      .add_option("MAP", settings.mapFile,
                  "Map image or ROS map YAML (.yaml, .yml): in an image grey 20 or less is free space; a map YAML's "
                  "image is read by map_server's rules")
      ->required()
      ->check(CLI::ExistingFile);
  CLI::Option* scale = command
                           .add_option("--scale", settings.scale,
                                       "Metres per map pixel of an image; a map YAML gives its own resolution, "
                                       "which wins")
                           ->capture_default_str()
                           ->check(kMapScale);
  command
      .add_option("--max-pixels", settings.maxMapPixels,
                  "Refuse a map image of more pixels (width x height) than this, before decoding it")
      ->capture_default_str()
      ->check(kPixelCount);
  AddMapReadingOptions(command, settings);
  return scale;
}

// Kept apart from the MAP argument, so a command that gets its map in another way can still offer
// these flags.
void AddMapReadingOptions(CLI::App& command, PipelineSettings& settings) {
  command.add_flag("--white-free", settings.lightIsFree,
                   "Read a map image's light pixels (grey 235 or more) as free, as in a ROS map image; a map YAML "
                   "says this itself");
  command.add_flag("--close-border", settings.closeBorder,
                   "Read the map as if framed by one blocked pixel, so that a free region reaching the image's edge "
                   "gets a wall there");
}

CLI::Option* AddPipelineOptions(CLI::App& command, PipelineSettings& settings) {
  CLI::Option* scale = AddMapOptions(command, settings);
  // The pipeline takes a radius below 0 as 0; typed here it is a mistake.
  command.add_option("--radius", settings.safetyRadius, "Robot safety radius in metres; links need twice it")
      ->capture_default_str()
      ->check(kNonNegativeNumber);
  return scale;
}

// `what` opens the help sentence and names the output concerned. The flag only records the choice;
// the caller does the conversion.
void AddWorldFrameOption(CLI::App& command, bool& worldFrame, const std::string& what) {
  command.add_flag("--world-frame", worldFrame,
                   what +
                       " in the map YAML's world frame: the map frame turned by the origin's yaw and shifted by "
                       "its x, y (a plain image has no origin: no change)");
}

}  // namespace atlas

namespace atlas {

void AddProgressOption(CLI::App& command, bool& progress) {
  command.add_flag("--progress", progress,
                   "Show the progress by stage on standard error as plain lines even when it is no terminal (on "
                   "a terminal it is shown anyway)");
}

}  // namespace atlas
