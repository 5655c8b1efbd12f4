// The subcommands of the `atlas` program. Each Add...Command registers its options on `app`
// and, when its subcommand is chosen, sets `run` to the work that gives the exit status.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace atlas {

using CommandRun = std::function<int()>;

// Exit statuses, the same for every subcommand (kRemoteFailure, 1, is in service_client.h: the
// component cannot be reached or a remote call fails; `route` also gives 1 when there is no
// route). When several apply, the command gives the largest.
// Bad arguments or an unusable input (a map that cannot be read, a run that failed).
constexpr int kBadInput = 2;
// An output file (an option's file, the wall file, a debug image) cannot be written, whether
// found before the work or when writing.
constexpr int kOutputNotWritten = 3;

// `atlas walls MAP [--scale S] [--max-pixels N] [--turn-window N] [--corner-cosine C]`: the map
// converter. MAP is a map image or a ROS map YAML.
void AddWallsCommand(CLI::App& app, CommandRun& run);

// `atlas network MAP [--scale S] [--max-pixels N] [--radius R] [--json FILE] [--world-frame]`: the
// activation pipeline.
void AddNetworkCommand(CLI::App& app, CommandRun& run);

// `atlas route MAP --from X,Y --to X,Y [--scale S] [--max-pixels N] [--radius R] [--world-frame]`: a
// route over the network.
void AddRouteCommand(CLI::App& app, CommandRun& run);

// `atlas component [--name-server HOST:PORT | --ior IOR] list|status|activate|deactivate|reset|exit|config`:
// RT-Components over the standard RTC interfaces.
void AddComponentCommand(CLI::App& app, CommandRun& run);

// `atlas areas [--json FILE] [--world-frame --map FILE]`: the network of a running AtlasLoader,
// from its area service.
void AddAreasCommand(CLI::App& app, CommandRun& run);

// `atlas map-config`: the occupancy-grid configuration from a running AtlasLoader's map service.
void AddMapConfigCommand(CLI::App& app, CommandRun& run);

// `atlas map-window X Y COLUMNS ROWS [--float] [--json FILE] [--png FILE]`: a window of that map.
void AddMapWindowCommand(CLI::App& app, CommandRun& run);

// `atlas view MAP | NETWORK_JSON --map MAP | --name-server HOST:PORT | --ior IOR [--svg FILE]
// [--png FILE] [--html FILE] [--geojson FILE] [--route X1,Y1:X2,Y2 ...]`: pictures of the
// spatial network.
void AddViewCommand(CLI::App& app, CommandRun& run);

// `atlas building FILE [--json OUT] [--route FLOOR:X,Y FLOOR:X,Y] [--view OUT.html]
// [--name-server HOST:PORT]`: a building's floors joined by its connectors into one network.
void AddBuildingCommand(CLI::App& app, CommandRun& run);

// `atlas rooms MAP [--scale S] [--max-pixels N] [--radius R] [--labels FILE.png] [--json FILE]`
// or `atlas rooms --name-server HOST:PORT | --ior IOR [--json FILE]`: the rooms and doors.
void AddRoomsCommand(CLI::App& app, CommandRun& run);

}  // namespace atlas
