// The building benchmark: a generated campus (20 buildings of 5 floors unless told otherwise,
// bench/campus_generator.h) loaded from its floors' network JSONs and asked for routes across
// floors and buildings. Prints the load time and the memory it holds, in this process and as
// `atlas building` runs it, and the time per route query, against the goals (load in 2 s, a
// route in 1 ms at the median).
//
//   build/bin/campus_bench [--buildings N] [--floors N] [--pixels N] [--queries N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/campus_generator.h"
#include "building/building_file.h"
#include "building/building_route.h"
#include "networkio/network_json_reader.h"
#include "view/record_scene.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Resident memory of this process now, in MiB.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The campus as `atlas building` loads it: the file, every floor's network JSON, the join and
// the router's walks between the connectors of each floor.
struct LoadedCampus {
  atlas::BuildingNetwork building;
  double parseMs = 0.0;
  double readMs = 0.0;
  double joinMs = 0.0;
};

LoadedCampus Load(const std::string& file) {
  LoadedCampus loaded;
  const Clock::time_point start = Clock::now();
  atlas::BuildingPlan plan = atlas::ParseBuildingFile(ReadText(file), file);
  const Clock::time_point parsed = Clock::now();
  std::vector<atlas::FloorInput> inputs;
  for (const atlas::FloorPlan& floor : plan.floors) {
    const atlas::NetworkJsonReading reading = atlas::ReadNetworkJson(ReadText(floor.network));
    if (!reading.problem.empty()) throw std::runtime_error(floor.network + ": " + reading.problem);
    atlas::FloorInput input;
    input.network = atlas::NetworkOfRecords(reading.areas);
    inputs.push_back(std::move(input));
  }
  const Clock::time_point read = Clock::now();
  loaded.building = atlas::JoinFloors(std::move(plan), std::move(inputs));
  loaded.parseMs = Milliseconds(start, parsed);
  loaded.readMs = Milliseconds(parsed, read);
  loaded.joinMs = Milliseconds(read, Clock::now());
  return loaded;
}

// Runs `words` (program first) under GNU time, output discarded; its wall time in ms and its
// peak memory in MiB. The program must not be spawned from this process itself: a child made by
// fork or vfork starts its peak at this process's resident pages, which the campus made large.
double RunTimed(const std::vector<std::string>& words, const std::string& folder, double& peakMegabytes) {
  const std::string peakFile = folder + "/peak.txt";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
  timed.insert(timed.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (const std::string& w : timed) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  int status = -1;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(child, &status, 0);
  const double ms = Milliseconds(start, Clock::now());
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::printf("  (%s failed: status %d)\n", words[0].c_str(), status);
  double kilobytes = 0.0;
  std::ifstream(peakFile) >> kilobytes;
  peakMegabytes = kilobytes / 1024.0;
  return ms;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

int IntArgument(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  atlas::CampusShape shape;
  shape.buildings = IntArgument(argc, argv, "--buildings", shape.buildings);
  shape.floorsPerBuilding = IntArgument(argc, argv, "--floors", shape.floorsPerBuilding);
  shape.floorPixels = IntArgument(argc, argv, "--pixels", shape.floorPixels);
  const int queries = IntArgument(argc, argv, "--queries", 2000);
  char folderName[] = "/tmp/atlas_campus_XXXXXX";
  if (mkdtemp(folderName) == nullptr) return 1;
  const std::string folder = folderName;

  const Clock::time_point generating = Clock::now();
  const atlas::CampusFiles campus = atlas::GenerateCampus(folder, shape);
  std::printf(
      "campus: %d buildings x %d floors = %d floor networks of %d x %d px (0.1 m/px), %d subareas; "
      "generated in %.0f ms\n",
      shape.buildings, shape.floorsPerBuilding, campus.floorCount, shape.floorPixels, shape.floorPixels,
      campus.subareaCount, Milliseconds(generating, Clock::now()));

  const double residentBefore = ResidentMegabytes();
  const Clock::time_point loading = Clock::now();
  LoadedCampus loaded = Load(campus.buildingFile);
  const Clock::time_point routing = Clock::now();
  const atlas::BuildingRouter router(loaded.building);
  const Clock::time_point ready = Clock::now();
  const double loadMs = Milliseconds(loading, ready);
  std::printf(
      "load: %.1f ms (file %.1f, network JSONs %.1f, join %.1f, router's walks between connectors %.1f); "
      "%zu crossings; this process grew %.1f MiB resident (into heap the generator freed)\n",
      loadMs, loaded.parseMs, loaded.readMs, loaded.joinMs, Milliseconds(routing, ready),
      loaded.building.crossings.size(), ResidentMegabytes() - residentBefore);

  // Deterministic pairs of places anywhere on the campus.
  unsigned state = 12345;
  auto next = [&state]() { return state = state * 1103515245u + 12345u, (state >> 8) % 1000003u; };
  std::vector<double> times;
  std::vector<double> crossBuildingTimes;
  int found = 0;
  int connectorsTaken = 0;
  for (int q = 0; q < queries; ++q) {
    const atlas::CampusPlace& a = campus.places[next() % campus.places.size()];
    const atlas::CampusPlace& b = campus.places[next() % campus.places.size()];
    const atlas::FloorPoint start{atlas::FloorIndex(loaded.building.plan, a.floor), a.point};
    const atlas::FloorPoint goal{atlas::FloorIndex(loaded.building.plan, b.floor), b.point};
    const Clock::time_point t0 = Clock::now();
    const atlas::BuildingRoute route = router.Route(start, goal);
    const double ms = Milliseconds(t0, Clock::now());
    times.push_back(ms);
    if (a.floor.substr(0, a.floor.find('f')) != b.floor.substr(0, b.floor.find('f'))) crossBuildingTimes.push_back(ms);
    if (route.failure == atlas::RouteFailure::None)
      ++found, connectorsTaken += static_cast<int>(route.connectors.size());
  }
  const double median = Quantile(times, 0.5);
  std::printf(
      "routes: %d queries, %d found, %.1f connectors a route on average; per query median %.3f ms, "
      "90th percentile %.3f, max %.3f; across buildings (%zu) median %.3f ms\n",
      queries, found, found > 0 ? static_cast<double>(connectorsTaken) / found : 0.0, median, Quantile(times, 0.9),
      Quantile(times, 1.0), crossBuildingTimes.size(),
      crossBuildingTimes.empty() ? 0.0 : Quantile(crossBuildingTimes, 0.5));

  const std::string atlasProgram = ATLAS_PROGRAM;
  // First the same program on a building of the campus's first floor alone, what the program and
  // one floor take (the children's peak only grows, so it goes first).
  const std::string oneFloor = folder + "/one_floor.yaml";
  std::ofstream(oneFloor) << "building: One floor\nfloors: [{id: b0f0, level: 0, network: b0f0.json}]\n";
  double onePeak = 0.0;
  const double oneMs = RunTimed({atlasProgram, "building", oneFloor}, folder, onePeak);
  double peak = 0.0;
  const double commandMs = RunTimed({atlasProgram, "building", campus.buildingFile}, folder, peak);
  std::printf("atlas building campus.yaml: %.0f ms, peak %.1f MiB (one floor alone: %.0f ms, %.1f MiB)\n", commandMs,
              peak, oneMs, onePeak);
  const std::string from = campus.places.front().floor + ":" + std::to_string(campus.places.front().point.x) + "," +
                           std::to_string(campus.places.front().point.y);
  const std::string to = campus.places.back().floor + ":" + std::to_string(campus.places.back().point.x) + "," +
                         std::to_string(campus.places.back().point.y);
  const double routeMs = RunTimed({atlasProgram, "building", campus.buildingFile, "--route", from, to}, folder, peak);
  std::printf("atlas building campus.yaml --route %s %s: %.0f ms\n", from.c_str(), to.c_str(), routeMs);

  std::printf("goal: load in at most 2000 ms: %s (%.1f ms, ratio %.2f)\n", loadMs <= 2000.0 ? "met" : "missed", loadMs,
              loadMs / 2000.0);
  std::printf("goal: a route in at most 1 ms at the median: %s (%.3f ms, ratio %.2f)\n",
              median <= 1.0 ? "met" : "missed", median, median / 1.0);
  std::filesystem::remove_all(folder);
  return 0;
}
