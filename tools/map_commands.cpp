// `atlas map-config` and `atlas map-window X Y COLUMNS ROWS [--float] [--json FILE] [--png FILE]
// [--ros-map FILE.yaml]`: ask a running AtlasLoader's "AbsoluteMapService" port for the map's
// occupancy-grid configuration (which also makes the component reload its map image) and for a
// window of cells, printed as a summary, written as JSON, shown as a grey image or handed to ROS
// tools as a map YAML and PGM.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Zirn.hh"
#include "tools/commands.h"
#include "tools/map_window_output.h"
#include "tools/number_arguments.h"
#include "pipeline/replace_file.h"
#include "tools/output_file.h"
#include "tools/ros_map_export.h"
#include "tools/service_client.h"

namespace atlas {
namespace {

// What the parser fills in for map-window. An empty `json`, `png` or `rosMap` means the option was
// not given. The cell counts are signed 64-bit, so that a negative number is seen and refused by
// kCellCount instead of wrapping into a large count.
struct MapWindowArguments {
  ServiceClientOptions client;
  double originX = 0.0;
  double originY = 0.0;
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  bool floatCells = false;
  std::string json;
  std::string png;
  std::string rosMap;  // the map YAML; its PGM goes beside it
};

// While it lives, the map service of the component the options name.
class MapService {
 public:
  // The members are initialised in the order they are declared, which matters here: the port is
  // made from the component and the service from the port. They are destroyed in reverse, also
  // when the constructor throws on a nil service.
  MapService(CORBA::ORB_ptr orb, const ServiceClientOptions& options)
      : component(FindComponent(orb, options)),
        port(orb, component, "AbsoluteMapService", "Zirn::AbsoluteMapService", "AbsoluteMapService"),
        service(Zirn::AbsoluteMapService::_narrow(port.Object())) {
    if (CORBA::is_nil(service))
      throw ClientError{kRemoteFailure, "the AbsoluteMapService port serves no Zirn::AbsoluteMapService"};
  }
  // Lends the reference without giving up ownership, so it must not be used after this object is
  // gone.
  Zirn::AbsoluteMapService_ptr operator->() const { return service.in(); }

 private:
  RTC::RTObject_var component;
  ProvidedService port;
  Zirn::AbsoluteMapService_var service;
};

int RunMapConfig(CORBA::ORB_ptr orb, const ServiceClientOptions& options) {
  MapService map(orb, options);
  PrintMapConfig(map->getAbsoluteOGMapConfig(), std::cout);
  return 0;
}

// `outsideValue` is the mark of the reply's cell type, 255 for octets and -1 for floats. Both are
// exact as double, so the equality test below is reliable.
template <typename Reply>
void PrintWindowSummary(const Reply& reply, double outsideValue) {
  CORBA::ULong outside = 0;
  for (CORBA::ULong i = 0; i < reply.cells.length(); ++i) outside += reply.cells[i] == outsideValue ? 1 : 0;
  std::cout << "tm: sec " << reply.tm.sec << ", nsec " << reply.tm.nsec << "\n";
  PrintMapConfig(reply.mapconfig, std::cout);
  std::cout << "cells: " << reply.cells.length() << ", outside the image: " << outside << std::endl;
}

// Shared by both reply types; the overloads of WriteWindowJson and WindowImage pick the cell
// format. The summary, the JSON and the PNG come in that order, and a failure throws, so the
// returned status is 0 whenever there is one.
template <typename Reply>
int WriteWindow(const Reply& reply, const MapWindowArguments& arguments, std::optional<OutputFile>& json,
                std::optional<OutputFile>& png, double outsideValue) {
  const auto columns = static_cast<std::uint32_t>(arguments.columns);
  const auto rows = static_cast<std::uint32_t>(arguments.rows);
  // Has to precede all output, since WindowImage reads columns x rows cells without checking the
  // length. The product is taken in 64 bits because two 32-bit counts can exceed 32 bits.
  if (reply.cells.length() != static_cast<std::uint64_t>(columns) * rows)
    throw ClientError{kRemoteFailure, "the reply holds " + std::to_string(reply.cells.length()) +
                                          " cells, not the window's " + std::to_string(std::uint64_t{columns} * rows)};
  // The summary also goes to standard output and would corrupt JSON or PNG bytes sent there.
  const bool quiet = (json && json->IsStandardOutput()) || (png && png->IsStandardOutput());
  if (!quiet) PrintWindowSummary(reply, outsideValue);
  if (json) {
    WriteWindowJson(reply, json->Stream());
    json->Finish();
  }
  if (png) {
    const std::vector<std::uint8_t> bytes = EncodePng(WindowImage(reply.cells, columns, rows));
    // EncodePng reports failure as an empty result, never as an exception from the image codecs.
    if (bytes.empty()) throw ClientError{kRemoteFailure, "--png: the window cannot be encoded as PNG"};
    png->Stream().write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    png->Finish();
  }
  return 0;
}

// The PGM beside a map YAML: the same name ending in .pgm.
std::filesystem::path RosImageOf(const std::string& yaml) {
  // "out/floor.yaml" gives "out/floor.pgm": only the extension changes, so both files share a
  // directory.
  return std::filesystem::path(yaml).replace_extension(".pgm");
}

// Writes the window as a map YAML and its PGM. The YAML's origin is the window's bottom-left
// corner in the map frame (y up from the image's bottom edge), where ROS tools expect it.
void WriteRosMap(const Zirn::TimedAbsoluteOGMapData& reply, const MapWindowArguments& arguments) {
  RosMapWindow window;
  window.columns = static_cast<std::uint32_t>(arguments.columns);
  window.rows = static_cast<std::uint32_t>(arguments.rows);
  window.cells.assign(reply.cells.get_buffer(), reply.cells.get_buffer() + reply.cells.length());
  window.resolution = reply.mapconfig.xScale;
  window.originX = arguments.originX;
  // The request measures y down from the image's top edge, ROS up from the bottom edge. With 200
  // map rows of 0.05 m, a window 2 m down and 40 rows high has its bottom edge at 10 - 2 - 2 = 6
  // m.
  window.originY = reply.mapconfig.height * reply.mapconfig.yScale - arguments.originY -
                   static_cast<double>(window.rows) * reply.mapconfig.yScale;
  const std::filesystem::path image = RosImageOf(arguments.rosMap);
  RosMapFiles files;
  try {
    // Only the file name goes into the export, not the directory, so the pair can be moved
    // together.
    files = ExportRosMap(window, image.filename().string());
  } catch (const std::invalid_argument& problem) {
    throw ClientError{kRemoteFailure, std::string("--ros-map: the window cannot be a ROS map: ") + problem.what()};
  }
  // The image first: a YAML never names a PGM that was not written.
  const std::string imageReason =
      ReplaceFile(image.string(), std::string(files.pgm.begin(), files.pgm.end()), OtherFiles::kWriteInto);
  if (!imageReason.empty())
    throw ClientError{kOutputNotWritten, "cannot write \"" + image.string() + "\": " + imageReason};
  const std::string yamlReason = ReplaceFile(arguments.rosMap, files.yaml, OtherFiles::kWriteInto);
  if (!yamlReason.empty())
    throw ClientError{kOutputNotWritten, "cannot write \"" + arguments.rosMap + "\": " + yamlReason};
}

// Rejects combinations of options that the parser's checks on single values cannot see.
// RunMapWindow calls it first, so a mistake is reported as bad input before an output is opened or
// the component is looked up.
void CheckOutputs(const MapWindowArguments& arguments) {
  if (arguments.json == "-" && arguments.png == "-")
    throw ClientError{kBadInput, "--json and --png cannot both write to standard output"};
  // An empty window is still allowed for JSON, where it gives an empty "cells" list.
  if (!arguments.png.empty() && (arguments.columns == 0 || arguments.rows == 0))
    throw ClientError{kBadInput, "--png: a window without cells makes no image"};
  if (arguments.rosMap.empty()) return;
  // The comparison is case-sensitive, so "map.YAML" is refused. "-" has no extension and is
  // refused too, which means a ROS map cannot go to standard output.
  const std::string extension = std::filesystem::path(arguments.rosMap).extension().string();
  if (extension != ".yaml" && extension != ".yml")
    throw ClientError{kBadInput, "--ros-map: \"" + arguments.rosMap + "\" must name a map YAML (.yaml or .yml)"};
  if (arguments.floatCells) throw ClientError{kBadInput, "--ros-map: takes octet cells, not --float"};
  if (arguments.columns == 0 || arguments.rows == 0)
    throw ClientError{kBadInput, "--ros-map: a window without cells makes no map"};
  // Refused before the component is asked, as --json and --png are.
  const OutputFile imageCheck(RosImageOf(arguments.rosMap).string());
  // Both objects end with this function; the files themselves are written later by WriteRosMap,
  // through ReplaceFile.
  const OutputFile yamlCheck(arguments.rosMap);
}

// The steps run from cheap to costly: options, output files, connection, window. The files are set
// up before the component is contacted, so a problem with them does not cost a remote call.
int RunMapWindow(CORBA::ORB_ptr orb, const MapWindowArguments& arguments) {
  CheckOutputs(arguments);
  std::optional<OutputFile> json;
  std::optional<OutputFile> png;
  if (!arguments.json.empty()) json.emplace(arguments.json);
  if (!arguments.png.empty()) png.emplace(arguments.png);
  MapService map(orb, arguments.client);
  // Lossless, because kCellCount has limited both counts to 0 to 4294967295 during parsing.
  const auto columns = static_cast<CORBA::ULong>(arguments.columns);
  const auto rows = static_cast<CORBA::ULong>(arguments.rows);
  try {
    if (arguments.floatCells) {
      Zirn::TimedFloatAbsoluteOGMapData_var reply =
          map->getFloatAbsoluteOGMap(arguments.originX, arguments.originY, columns, rows);
      // This return skips the ROS map, which loses nothing: CheckOutputs has already refused
      // --ros-map together with --float.
      return WriteWindow(reply.in(), arguments, json, png, -1.0);
    }
    Zirn::TimedAbsoluteOGMapData_var reply = map->getAbsoluteOGMap(arguments.originX, arguments.originY, columns, rows);
    const int status = WriteWindow(reply.in(), arguments, json, png, 255.0);
    // Comes after WriteWindow, whose length check also covers the cells copied into the ROS
    // window.
    if (!arguments.rosMap.empty()) WriteRosMap(reply.in(), arguments);
    return status;
  } catch (const CORBA::IMP_LIMIT&) {
    throw ClientError{kRemoteFailure, "the component refused the window: " + std::to_string(arguments.columns) +
                                          " x " + std::to_string(arguments.rows) +
                                          " cells are more than one reply can carry"};
  }
}

// The bounds are 64-bit so that the upper one, the largest 32-bit unsigned value, can be
// represented and compared with the parsed number.
const CLI::Validator kCellCount = CLI::Range(std::int64_t{0}, std::int64_t{4294967295});

}  // namespace

// Parsing does not contact the component. The callback only stores a closure in `run`, which the
// owner of `run` calls later, so `run` must outlive the parse because it is captured by reference.
void AddMapConfigCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "map-config",
      "Print the occupancy-grid configuration of a running AtlasLoader's map (the component reloads its map "
      "image for it; later windows use that image).");
  // Shared ownership, because the parser writes into these options and the stored closure reads
  // them after this function has returned.
  auto options = std::make_shared<ServiceClientOptions>();
  AddServiceClientOptions(*command, *options);
  command->callback([options, &run] {
    run = [options] {
      return RunServiceCommand("atlas map-config",
                               [options](CORBA::ORB_ptr orb) { return RunMapConfig(orb, *options); });
    };
  });
}

void AddMapWindowCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "map-window",
      "Read a window of a running AtlasLoader's map: X Y is its top-left corner in metres (x right, y down "
      "from the image's top-left corner), COLUMNS x ROWS its size in cells. The map image is the one the last "
      "map-config loaded.");
  // Held by shared pointer for the same reason as in AddMapConfigCommand: the options below are
  // bound to its fields, which must stay at one address until the command has run.
  auto arguments = std::make_shared<MapWindowArguments>();
  command->add_option("X", arguments->originX, "Window's left edge, metres")->required()->check(kFiniteNumber);
  command->add_option("Y", arguments->originY, "Window's top edge, metres")->required()->check(kFiniteNumber);
  command->add_option("COLUMNS", arguments->columns, "Window's width in cells")->required()->check(kCellCount);
  command->add_option("ROWS", arguments->rows, "Window's height in cells")->required()->check(kCellCount);
  command->add_flag("--float", arguments->floatCells, "Float cells 0.0 to 1.0 (outside -1.0) instead of 0 to 100 (outside 255)");
  command->add_option("--json", arguments->json,
                      "Write the reply as JSON (cells in reply order, bottom row first); - for standard output");
  command->add_option("--png", arguments->png,
                      "Write the window as a grey PNG image, top row at the top, outside cells mid grey; - for "
                      "standard output");
  command->add_option("--ros-map", arguments->rosMap,
                      "Write the window as a ROS map_server map: this map YAML and, beside it, its PGM of the same "
                      "name (white free, black occupied, 205 unknown; the window's corner as origin)");
  AddServiceClientOptions(*command, arguments->client);
  // The closure copies the pointer, not the arguments, so it sees the values as parsed.
  command->callback([arguments, &run] {
    run = [arguments] {
      return RunServiceCommand("atlas map-window",
                               [arguments](CORBA::ORB_ptr orb) { return RunMapWindow(orb, *arguments); });
    };
  });
}

}  // namespace atlas
