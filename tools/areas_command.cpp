// `atlas areas [--json FILE] [--world-frame --map FILE]`: reads the spatial network from a
// running AtlasLoader's "AreaInfoService" port and prints its size and time stamp, or writes it
// as JSON in exactly the text of `atlas network --json`. The reply has no origin, so the world
// frame comes from the map YAML that --map names (the component's MapData).
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "Pax.hh"
#include "tools/area_records.h"
#include "tools/commands.h"
#include "tools/network_arguments.h"
#include "networkio/network_json.h"
#include "tools/output_file.h"
#include "tools/service_client.h"
#include "networkio/world_frame.h"
#include "mapio/map_loader.h"

namespace atlas {
namespace {

struct AreasArguments {
  ServiceClientOptions client;
  std::string json;  // empty: no JSON; "-": standard output
  bool worldFrame = false;
  std::string map;  // the map file whose origin --world-frame applies
};

Pax::TimedAreaInfo* RequestAreaInfo(CORBA::ORB_ptr orb, const ServiceClientOptions& options) {
  RTC::RTObject_var component = FindComponent(orb, options);
  ProvidedService service(orb, component, "AreaInfoService", "Pax::AreaInfoService", "AreaInfoService");
  Pax::AreaInfoService_var areas = Pax::AreaInfoService::_narrow(service.Object());
  if (CORBA::is_nil(areas))
    throw ClientError{kRemoteFailure, "the AreaInfoService port serves no Pax::AreaInfoService"};
  return areas->getAreaInfo();
}

// A link is a border two subareas are linked across, counted once although both list it, as
// `atlas view` counts them.
std::size_t CountLinks(const Pax::TimedAreaInfo& reply) {
  using Key = std::tuple<int, int, double, double, double, double>;
  std::set<Key> links;
  for (CORBA::ULong i = 0; i < reply.data.length(); ++i) {
    const Pax::AreaInfo& area = reply.data[i];
    for (CORBA::ULong j = 0; j < area.links.length(); ++j) {
      const Pax::AreaLink& link = area.links[j];
      std::pair<double, double> p{link.boder.p1.x, link.boder.p1.y};
      std::pair<double, double> q{link.boder.p2.x, link.boder.p2.y};
      if (q < p) std::swap(p, q);
      const int a = static_cast<int>(area.id);
      const int b = static_cast<int>(link.id);
      links.insert(Key(std::min(a, b), std::max(a, b), p.first, p.second, q.first, q.second));
    }
  }
  return links.size();
}

void PrintSummary(const Pax::TimedAreaInfo& reply) {
  std::cout << "subareas: " << reply.data.length() << "\n"
            << "links: " << CountLinks(reply) << "\n"
            << "tm: sec " << reply.tm.sec << ", nsec " << reply.tm.nsec << std::endl;
}

// The world frame of the map file `map`, or the map frame when none is asked for; throws
// ClientError (bad input) when the map cannot be read.
WorldFrame RequestedWorldFrame(const AreasArguments& arguments) {
  if (!arguments.worldFrame) return WorldFrame{};
  try {
    return WorldFrameOf(LoadMap(arguments.map).metadata);
  } catch (const MapLoadError& e) {
    throw ClientError{kBadInput, e.what()};
  }
}

int RunAreas(CORBA::ORB_ptr orb, const AreasArguments& arguments) {
  const WorldFrame world = RequestedWorldFrame(arguments);
  std::optional<OutputFile> json;
  if (!arguments.json.empty()) json.emplace(arguments.json);
  Pax::TimedAreaInfo_var reply = RequestAreaInfo(orb, arguments.client);
  if (!json || !json->IsStandardOutput()) PrintSummary(reply.in());
  if (json) {
    std::vector<AreaRecord> areas = AreaRecords(reply.in());
    if (arguments.worldFrame) areas = InWorldFrame(world, std::move(areas));
    WriteNetworkJson(areas, json->Stream());
    json->Finish();
  }
  return 0;
}

}  // namespace

void AddAreasCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command =
      app.add_subcommand("areas", "Read the spatial network from a running AtlasLoader's \"AreaInfoService\" port.");
  auto arguments = std::make_shared<AreasArguments>();
  AddServiceClientOptions(*command, arguments->client);
  command->add_option("--json", arguments->json,
                      "Write the network as JSON, as `atlas network --json` does, to this file; - for standard "
                      "output");
  CLI::Option* map = command->add_option("--map", arguments->map,
                                         "The component's map YAML, whose origin --world-frame applies (the area "
                                         "service's reply carries no origin)");
  map->check(CLI::ExistingFile);
  AddWorldFrameOption(*command, arguments->worldFrame, "Write the JSON's coordinates");
  command->get_option("--world-frame")->needs(map);
  map->needs(command->get_option("--world-frame"));
  command->callback([arguments, &run] {
    run = [arguments] {
      return RunServiceCommand("atlas areas", [arguments](CORBA::ORB_ptr orb) { return RunAreas(orb, *arguments); });
    };
  });
}

}  // namespace atlas
