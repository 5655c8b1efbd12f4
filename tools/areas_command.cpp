// `atlas areas [--json FILE]`: reads the spatial network from a running AtlasLoader's
// "AreaInfoService" port and prints its size and time stamp, or writes it as JSON in exactly
// the text of `atlas network --json`.
#include <iostream>
#include <memory>
#include <optional>

#include "Pax.hh"
#include "tools/area_records.h"
#include "tools/commands.h"
#include "tools/network_json.h"
#include "tools/output_file.h"
#include "tools/service_client.h"

namespace atlas {
namespace {

struct AreasArguments {
  ServiceClientOptions client;
  std::string json;  // empty: no JSON; "-": standard output
};

Pax::TimedAreaInfo* RequestAreaInfo(CORBA::ORB_ptr orb, const ServiceClientOptions& options) {
  RTC::RTObject_var component = FindComponent(orb, options);
  ProvidedService service(orb, component, "AreaInfoService", "Pax::AreaInfoService", "AreaInfoService");
  Pax::AreaInfoService_var areas = Pax::AreaInfoService::_narrow(service.Object());
  if (CORBA::is_nil(areas)) throw ClientError{kRemoteFailure, "the AreaInfoService port serves no Pax::AreaInfoService"};
  return areas->getAreaInfo();
}

void PrintSummary(const Pax::TimedAreaInfo& reply) {
  CORBA::ULong links = 0;
  for (CORBA::ULong i = 0; i < reply.data.length(); ++i) links += reply.data[i].links.length();
  std::cout << "subareas: " << reply.data.length() << "\n"
            << "links: " << links << "\n"
            << "tm: sec " << reply.tm.sec << ", nsec " << reply.tm.nsec << std::endl;
}

int RunAreas(CORBA::ORB_ptr orb, const AreasArguments& arguments) {
  std::optional<OutputFile> json;
  if (!arguments.json.empty()) json.emplace(arguments.json);
  Pax::TimedAreaInfo_var reply = RequestAreaInfo(orb, arguments.client);
  if (!json || !json->IsStandardOutput()) PrintSummary(reply.in());
  if (json) {
    WriteNetworkJson(AreaRecords(reply.in()), json->Stream());
    json->Finish();
  }
  return 0;
}

}  // namespace

void AddAreasCommand(CLI::App& app, CommandRun& run) {
  CLI::App* command = app.add_subcommand(
      "areas", "Read the spatial network from a running AtlasLoader's \"AreaInfoService\" port.");
  auto arguments = std::make_shared<AreasArguments>();
  AddServiceClientOptions(*command, arguments->client);
  command->add_option("--json", arguments->json,
                      "Write the network as JSON, as `atlas network --json` does, to this file; - for standard "
                      "output");
  command->callback([arguments, &run] {
    run = [arguments] {
      return RunServiceCommand("atlas areas", [arguments](CORBA::ORB_ptr orb) { return RunAreas(orb, *arguments); });
    };
  });
}

}  // namespace atlas
