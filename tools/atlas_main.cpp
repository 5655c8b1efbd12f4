// atlas: command-line front end over the map pipeline's libraries.
#include <iostream>

#include "tools/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Turns building map images into walls and spatial networks."};
  app.require_subcommand(1);
  atlas::CommandRun run;
  atlas::AddWallsCommand(app, run);
  atlas::AddNetworkCommand(app, run);
  atlas::AddRouteCommand(app, run);
  atlas::AddComponentCommand(app, run);
  atlas::AddAreasCommand(app, run);
  atlas::AddMapConfigCommand(app, run);
  atlas::AddMapWindowCommand(app, run);
  atlas::AddViewCommand(app, run);
  atlas::AddRoomsCommand(app, run);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : atlas::kBadInput;
  }
  return run ? run() : atlas::kBadInput;
}
