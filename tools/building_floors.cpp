/*
 * Gathers a FloorSource for each floor of a plan and turns the sources into the inputs for
 * joining. ReadFloors works from files: a saved network is preferred, otherwise the pipeline
 * builds one from the map, and a failure ends the reading. FetchFloors looks each component up in
 * a name server listing and asks it for its network; a component that fails costs its own floor
 * and adds a line to `missing`. In both, the sources stay in plan order with one per floor,
 * because later code pairs them with the plan by index. FloorInputs then converts the records into
 * networks.
 */
#include "tools/building_floors.h"

#include <algorithm>
#include <utility>

#include "pipeline/map_scale.h"
#include "pipeline/parameter_defaults.h"
#include "pipeline/spatial_network_pipeline.h"
#include "rtm/RtcDirectory.h"
#include "tools/area_records.h"
#include "tools/commands.h"
#include "tools/live_network.h"
#include "tools/room_client.h"
#include "networkio/network_json_reader.h"
#include "view/record_scene.h"
#include "tools/service_client.h"
#include "mapio/map_file.h"
#include "mapio/map_loader.h"
#include "mapio/map_yaml.h"

namespace atlas {
namespace {

// No floor's network JSON comes near this; a larger file is refused before it is read.
constexpr std::uint64_t kMostJsonBytes = std::uint64_t{1} << 30;

// Marked noreturn so that callers such as MapOrigin may end on it without returning a value.
[[noreturn]] void FloorFailure(const FloorPlan& floor, const std::string& reason) {
  throw ClientError{kBadInput, "floor \"" + floor.id + "\": " + reason};
}

// `what` is the kind of file as the message names it, such as "map YAML" or "network JSON".
std::string ReadText(const FloorPlan& floor, const std::string& file, const std::string& what) {
  const FileBytes read = ReadMapFileBytes(file, kMostJsonBytes);
  if (!read.failure.empty()) FloorFailure(floor, "cannot read " + what + " \"" + file + "\": " + read.failure);
  return std::string(read.bytes.begin(), read.bytes.end());
}

FloorOrigin OriginOf(const MapMetadata& map) { return {map.originX, map.originY, map.originYaw}; }

// An end counts only if it lies on this floor and is given in world coordinates; a connector's
// ends lie on different floors and may differ in this.
bool HasWorldEnds(const BuildingPlan& plan, int floor) {
  for (const ConnectorPlan& connector : plan.connectors) {
    for (const ConnectorEndPlan& end : connector.ends) {
      if (end.floor == floor && end.world) return true;
    }
  }
  return false;
}

// The origin of the floor's map YAML, read without its image, where a connector end is given
// in its world frame (a live floor's map may not be on this host otherwise); none for an image.
FloorOrigin MapOrigin(const BuildingPlan& plan, int index) {
  const FloorPlan& floor = plan.floors[index];
  // The default origin is returned without touching the disk when no connector end needs it, so a
  // missing YAML doesn't matter to a floor whose ends are all in the map frame.
  if (floor.map.empty() || !IsMapYamlPath(floor.map) || !HasWorldEnds(plan, index)) return FloorOrigin{};
  try {
    return OriginOf(ParseMapYaml(ReadText(floor, floor.map, "map YAML"), floor.map, std::string()));
  } catch (const MapYamlError& e) {
    FloorFailure(floor, "cannot read map YAML \"" + floor.map + "\": " + e.what());
  }
}

std::vector<AreaRecord> SavedNetwork(const FloorPlan& floor) {
  // The reader reports a malformed file through `problem` rather than by throwing, so it must be
  // tested before the areas are used.
  const NetworkJsonReading reading = ReadNetworkJson(ReadText(floor, floor.network, "network JSON"));
  if (!reading.problem.empty())
    FloorFailure(floor, "cannot read network JSON \"" + floor.network + "\": " + reading.problem);
  return reading.areas;
}

// Shared by BuildFloor and LoadFloorMap, so the network and the picture start from the same scale.
// That scale is the floor's own if it has one, else the default, and is marked as not given in
// both places.
PipelineSettings FloorSettings(const BuildingPlan& plan, const FloorPlan& floor, std::uint64_t maxMapPixels) {
  PipelineSettings settings;
  settings.mapFile = floor.map;
  settings.scale = floor.hasScale ? floor.scale : kDefaultInputMapScale;
  settings.scaleGiven = false;
  settings.safetyRadius = plan.radius;
  settings.maxMapPixels = maxMapPixels;
  return settings;
}

// The floor's network and rooms built from its map.
void BuildFloor(const BuildingPlan& plan, const FloorPlan& floor, std::uint64_t maxMapPixels, FloorSource& source) {
  // The pipeline's progress is not this command's output; its failure is told below.
  PipelineObserver quiet;
  PipelineResult result = BuildSpatialNetwork(FloorSettings(plan, floor, maxMapPixels), quiet, StageFiles{});
  // A null network is the sign of failure, and `error` is read only then.
  if (!result.network) FloorFailure(floor, result.error->reason);
  source.areas = AreaRecordsOf(*result.network);
  source.rooms = std::move(result.rooms);
}

// Needed only for a drawing. A floor with a saved network can do without a map until then, so the
// absence of one is reported here.
void LoadFloorMap(const BuildingPlan& plan, const FloorPlan& floor, std::uint64_t maxMapPixels, FloorSource& source) {
  if (floor.map.empty()) FloorFailure(floor, "names no map to draw the floor on");
  try {
    LoadedMap map = LoadMap(floor.map, MapLoadOptions{maxMapPixels});
    // The scale is chosen from the loaded map's metadata, with the floor's scale as the starting
    // value.
    source.metresPerPixel = ChooseScale(FloorSettings(plan, floor, maxMapPixels).scale, false, map.metadata).scale;
    source.map = std::move(map.grey);
  } catch (const MapLoadError& e) {
    FloorFailure(floor, e.what());
  }
}

// "host.host_cxt/AtlasLoader0.rtc" -> "AtlasLoader0"
std::string InstanceNameOf(const std::string& path) {
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is kept. The last
  // dot cuts the kind: "AtlasLoader0.rtc" becomes "AtlasLoader0", and "a.b.rtc" becomes "a.b".
  std::string name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The entries bound under the naming path `component`, or else those of that instance name, which
// components on several hosts may share.
std::vector<const RTC::DirectoryEntry*> EntriesNamed(const std::vector<RTC::DirectoryEntry>& entries,
                                                     const std::string& component) {
  // The result points into `entries`, which must outlive it and stay unmodified.
  std::vector<const RTC::DirectoryEntry*> named;
  for (const RTC::DirectoryEntry& entry : entries) {
    // A full path is unambiguous, so it wins at once and drops any instance-name matches collected
    // so far.
    if (entry.path == component) return {&entry};
    if (InstanceNameOf(entry.path) == component) named.push_back(&entry);
  }
  // Sorting makes the list of candidates in the message independent of the order the name server
  // gave.
  std::sort(named.begin(), named.end(),
            [](const RTC::DirectoryEntry* a, const RTC::DirectoryEntry* b) { return a->path < b->path; });
  return named;
}

const char* StateName(RTC::LifeCycleState state) {
  switch (state) {
    case RTC::CREATED_STATE:
      return "created";
    case RTC::INACTIVE_STATE:
      return "inactive";
    case RTC::ACTIVE_STATE:
      return "active";
    case RTC::ERROR_STATE:
      return "in error";
  }
  // Reached for a value outside the enumerators, which a remote component could send.
  return "in an unknown state";
}

// The rooms the component serves with its network; none from a component without a room port,
// whose network still makes the floor.
std::optional<RoomPlan> ServedRooms(CORBA::ORB_ptr orb, RTC::RTObject_ptr component) {
  // Only ClientError means "no rooms". A CORBA exception passes through to FetchFloors, which then
  // leaves the floor out.
  try {
    return RequestRoomsOf(orb, component);
  } catch (const ClientError&) {
    return std::nullopt;
  }
}

// The floor's source from its component; throws ClientError saying why the floor is left out.
FloorSource FetchFloor(CORBA::ORB_ptr orb, CORBA::Object_ptr object, const FloorReading& reading) {
  // The _var types here release their references and replies on every way out, including the
  // throws below.
  RTC::RTObject_var component;
  try {
    // Narrowing may have to call the remote object, so a dead component can show up here as an
    // exception, while a live object of another type gives nil.
    component = RTC::RTObject::_narrow(object);
  } catch (const CORBA::Exception& e) {
    throw ClientError{kRemoteFailure, std::string("does not answer (") + e._name() + ")"};
  }
  if (CORBA::is_nil(component)) throw ClientError{kRemoteFailure, "is not an RT-Component"};
  RTC::ExecutionContextList_var owned = component->get_owned_contexts();
  // Only the first owned context is asked. A component that owns none is treated as created, and
  // so is refused as not active.
  const RTC::LifeCycleState state =
      owned->length() == 0 ? RTC::CREATED_STATE : owned[0]->get_component_state(component);
  if (state != RTC::ACTIVE_STATE) throw ClientError{kRemoteFailure, std::string("is ") + StateName(state)};
  FloorSource source;
  // A drawing needs the map too, which FetchLiveNetwork brings along with the areas; it takes the
  // component as a stringified reference. Without a drawing, a single getAreaInfo call is enough.
  if (reading.withMaps) {
    ServiceClientOptions options;
    const CORBA::String_var ior = orb->object_to_string(component);
    options.ior = ior.in();
    LiveNetwork live = FetchLiveNetwork(orb, options, reading.maxMapPixels);
    source.areas = std::move(live.areas);
    source.map = std::move(live.map);
    source.metresPerPixel = live.metresPerPixel;
  } else {
    ProvidedService port(orb, component, "AreaInfoService", "Pax::AreaInfoService", "AreaInfoService");
    Pax::AreaInfoService_var service = Pax::AreaInfoService::_narrow(port.Object());
    if (CORBA::is_nil(service)) throw ClientError{kRemoteFailure, "serves no Pax::AreaInfoService"};
    Pax::TimedAreaInfo_var reply = service->getAreaInfo();
    source.areas = AreaRecords(reply.in());
  }
  // An active component may still answer with zero areas; that is a failure, not an empty floor.
  if (source.areas.empty()) throw ClientError{kRemoteFailure, "serves no network (its map could not be built)"};
  source.rooms = ServedRooms(orb, component);
  // Set last, once the areas are known to be there; FloorInputs builds a network only for sources
  // with this flag.
  source.available = true;
  return source;
}

}  // namespace

// Nothing is caught here: the first floor that can't be read ends the loop with its ClientError,
// so a returned result has all floors available.
BuildingFloors ReadFloors(const BuildingPlan& plan, const FloorReading& reading) {
  BuildingFloors floors;
  for (int f = 0; f < static_cast<int>(plan.floors.size()); ++f) {
    const FloorPlan& floor = plan.floors[f];
    FloorSource source;
    source.origin = MapOrigin(plan, f);
    // A saved network takes precedence over building one. If the floor also names a map, that map
    // then serves just for the origin and the picture.
    if (floor.network.empty()) {
      BuildFloor(plan, floor, reading.maxMapPixels, source);
    } else {
      source.areas = SavedNetwork(floor);
    }
    if (reading.withMaps) LoadFloorMap(plan, floor, reading.maxMapPixels, source);
    source.available = true;
    floors.floors.push_back(std::move(source));
  }
  return floors;
}

// The name server is listed once and all floors are matched against that listing. A listing that
// fails ends the command, since no floor could be found without it.
BuildingFloors FetchFloors(CORBA::ORB_ptr orb, const std::string& nameServer, const BuildingPlan& plan,
                           const FloorReading& reading) {
  std::vector<RTC::DirectoryEntry> entries;
  try {
    entries = RTC::listComponents(orb, nameServer);
  } catch (const CORBA::Exception& e) {
    throw ClientError{kRemoteFailure, "name server " + nameServer + " does not answer (" + e._name() + ")"};
  }
  BuildingFloors floors;
  for (int f = 0; f < static_cast<int>(plan.floors.size()); ++f) {
    const FloorPlan& floor = plan.floors[f];
    FloorSource source;
    // The origin comes from the plan's own map YAML, not from the component.
    source.origin = MapOrigin(plan, f);
    const std::string label = "floor \"" + floor.id + "\" (component " + floor.component + ")";
    const std::vector<const RTC::DirectoryEntry*> named = EntriesNamed(entries, floor.component);
    if (named.empty()) {
      floors.missing.push_back(label + ": not registered in name server " + nameServer);
    } else if (named.size() > 1) {
      // Several hosts may run a component of the same instance name. None is picked; the message
      // lists the paths, one of which in the building file settles it.
      std::string paths;
      for (const RTC::DirectoryEntry* entry : named) paths += (paths.empty() ? "" : ", ") + entry->path;
      floors.missing.push_back(label + ": " + std::to_string(named.size()) + " components of that name (" + paths +
                               "); give its naming path");
    } else {
      // Borrowed from `entries`, which keeps the reference alive for the whole loop.
      CORBA::Object_ptr object = named.front()->object.in();
      try {
        // Fetched into a separate object, so a failure halfway leaves `source` as it was,
        // unavailable with just its origin. The origin is copied over because FetchFloor doesn't
        // set one.
        FloorSource fetched = FetchFloor(orb, object, reading);
        fetched.origin = source.origin;
        source = std::move(fetched);
      } catch (const ClientError& e) {
        floors.missing.push_back(label + ": " + e.message);
      } catch (const CORBA::Exception& e) {
        // Calls inside FetchFloor may fail at any point if the component goes away; such a failure
        // costs this floor alone.
        floors.missing.push_back(label + ": does not answer (" + std::string(e._name()) + ")");
      }
    }
    // Pushed for missing floors too, so index f still means plan floor f.
    floors.floors.push_back(std::move(source));
  }
  return floors;
}

// A floor left out keeps its place with a default network. The sources are read, not consumed,
// because the command still needs their areas and maps for the JSON and the page.
std::vector<FloorInput> FloorInputs(const BuildingFloors& floors) {
  std::vector<FloorInput> inputs;
  for (const FloorSource& source : floors.floors) {
    FloorInput input;
    if (source.available) input.network = NetworkOfRecords(source.areas);
    input.rooms = source.rooms;
    input.origin = source.origin;
    inputs.push_back(std::move(input));
  }
  return inputs;
}

}  // namespace atlas
