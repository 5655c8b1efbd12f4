// atlas: command-line front end over the map pipeline's libraries.
#include <iostream>
#include <string>
#include <vector>

#include "tools/commands.h"
#include "tools/nearest_name.h"

namespace {

// The command a user typed when it is none of the app's: the first argument that is no option,
// since `atlas` itself takes options only before it. Empty when it names a command or is absent.
std::string UnknownCommand(const CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (!argument.empty() && argument[0] == '-') continue;
    for (const CLI::App* command : app.get_subcommands({}))
      if (command->check_name(argument)) return std::string();
    return argument;
  }
  return std::string();
}

std::vector<std::string> CommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Turns building map images into walls and spatial networks."};
  app.name("atlas");
  app.set_version_flag("--version", std::string("atlas ") + ATLAS_VERSION);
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
  atlas::AddBuildingCommand(app, run);
  atlas::AddRoomsCommand(app, run);
  const std::string unknown = UnknownCommand(app, argc, argv);
  if (!unknown.empty()) {
    std::cerr << "atlas: unknown command \"" << unknown << "\"; did you mean \""
              << atlas::NearestName(unknown, CommandNames(app)) << "\"? (atlas --help lists the commands)" << std::endl;
    return atlas::kBadInput;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : atlas::kBadInput;
  }
  return run ? run() : atlas::kBadInput;
}
