// service_bench [--size N] [--repeat R]: round trips of the AtlasLoader's service calls over
// loopback TCP: getAreaInfo, and getAbsoluteOGMap and getFloatAbsoluteOGMap of the whole map,
// on the default map and on a generated building map of N x N pixels (2000 unless given), at
// 0.1 m per pixel and a safety radius of 0.5 m; each call R times (5 unless given).
//
// The servants run in server processes of the bench's own, forked before any ORB starts: each
// builds its network with the activation pipeline, activates the two servants in its own ORB on
// 127.0.0.1 and hands their references up a pipe. The bench's ORB then calls them, so every
// reply is marshalled, sent over loopback and unmarshalled. Both ORBs raise the message size
// limit as the component and the `atlas` client do. Bytes are the reply's CDR encoding; MB/s is
// those bytes over the median round trip.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "bench/map_generator.h"
#include "pipeline/spatial_network_pipeline.h"
#include "services/absolute_map_service.h"
#include "services/area_info_service.h"

namespace {

namespace fs = std::filesystem;

constexpr double kScale = 0.1;
constexpr double kSafetyRadius = 0.5;

CORBA::ORB_ptr StartOrb() {
  std::vector<std::string> words = {"service_bench", "-ORBendPoint", "giop:tcp:127.0.0.1:", "-ORBgiopMaxMsgSize",
                                    "2097152000"};
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& w : words) argv.push_back(&w[0]);
  int argc = static_cast<int>(argv.size());
  return CORBA::ORB_init(argc, argv.data(), "omniORB4");
}

void WriteText(int fd, const std::string& text) {
  const std::string line = text + "\n";
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
}

// In the server process: the network, the two servants, their references up the pipe, then
// serving until killed. A failed pipeline sends nothing.
[[noreturn]] void Serve(const std::string& file, int pipeOut) {
  atlas::PipelineObserver quiet;
  const atlas::PipelineResult built = atlas::BuildSpatialNetwork({file, kScale, kSafetyRadius}, quiet, {});
  if (!built.network) ::_exit(1);
  atlas::NetworkStore store;
  store.Publish(atlas::AreaRecordsOf(*built.network));
  CORBA::ORB_var orb = StartOrb();
  CORBA::Object_var poaObject = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObject);
  PortableServer::POAManager_var manager = poa->the_POAManager();
  manager->activate();
  auto* map = new atlas::AbsoluteMapServiceSVC_impl([&file] { return atlas::MapSettings{file, kScale}; });
  auto* areas = new atlas::AreaInfoServiceSVC_impl(store);
  PortableServer::ObjectId_var mapId = poa->activate_object(map);
  PortableServer::ObjectId_var areasId = poa->activate_object(areas);
  CORBA::Object_var mapRef = poa->id_to_reference(mapId);
  CORBA::Object_var areasRef = poa->id_to_reference(areasId);
  WriteText(pipeOut, CORBA::String_var(orb->object_to_string(mapRef)).in());
  WriteText(pipeOut, CORBA::String_var(orb->object_to_string(areasRef)).in());
  ::close(pipeOut);
  orb->run();
  ::_exit(0);
}

struct Server {
  std::string label;
  pid_t pid = -1;
  int pipeIn = -1;
  std::string mapIor;
  std::string areasIor;
};

Server Fork(const std::string& label, const std::string& file) {
  Server server;
  server.label = label;
  int fds[2];
  if (::pipe(fds) != 0) return server;
  server.pid = ::fork();
  if (server.pid == 0) {
    ::close(fds[0]);
    Serve(file, fds[1]);
  }
  ::close(fds[1]);
  server.pipeIn = fds[0];
  return server;
}

// Waits for the server's two references; false when it ended without them.
bool ReadReferences(Server& server) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(server.pipeIn, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(server.pipeIn);
  const size_t newline = text.find('\n');
  if (newline == std::string::npos || text.size() < newline + 2) return false;
  server.mapIor = text.substr(0, newline);
  server.areasIor = text.substr(newline + 1, text.find('\n', newline + 1) - newline - 1);
  return true;
}

void Stop(const Server& server) {
  if (server.pid <= 0) return;
  ::kill(server.pid, SIGTERM);
  int status = 0;
  ::waitpid(server.pid, &status, 0);
}

struct Timing {
  double minMs = 0.0;
  double medianMs = 0.0;
  std::size_t bytes = 0;
};

// Runs `call` `repeat` times; it returns the CDR size of its reply.
Timing Measure(int repeat, const std::function<std::size_t()>& call) {
  std::vector<double> ms;
  Timing timing;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    timing.bytes = call();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  timing.minMs = ms.front();
  timing.medianMs = ms[ms.size() / 2];
  return timing;
}

template <typename Reply>
std::size_t CdrSize(const Reply& reply) {
  cdrMemoryStream stream;
  reply >>= stream;
  return stream.bufSize();
}

void PrintRow(const std::string& map, const std::string& what, const std::string& call, const Timing& t) {
  const double mbPerSecond = t.medianMs > 0.0 ? t.bytes / (t.medianMs / 1000.0) / 1e6 : 0.0;
  std::printf("%-16s %-24s %-22s %12zu %10.2f %10.2f %10.1f\n", map.c_str(), what.c_str(), call.c_str(), t.bytes,
              t.minMs, t.medianMs, mbPerSecond);
  std::fflush(stdout);
}

bool Bench(CORBA::ORB_ptr orb, const Server& server, int repeat) {
  CORBA::Object_var mapObject = orb->string_to_object(server.mapIor.c_str());
  CORBA::Object_var areasObject = orb->string_to_object(server.areasIor.c_str());
  Zirn::AbsoluteMapService_var map = Zirn::AbsoluteMapService::_narrow(mapObject);
  Pax::AreaInfoService_var areas = Pax::AreaInfoService::_narrow(areasObject);
  const RTC::OGMapConfig config = map->getAbsoluteOGMapConfig();
  const std::string size = std::to_string(config.width) + " x " + std::to_string(config.height);

  Pax::TimedAreaInfo_var probe = areas->getAreaInfo();
  CORBA::ULong links = 0;
  for (CORBA::ULong i = 0; i < probe->data.length(); ++i) links += probe->data[i].links.length();
  const std::string network = std::to_string(probe->data.length()) + " areas " + std::to_string(links) + " links";
  PrintRow(server.label, network, "getAreaInfo", Measure(repeat, [&] {
             Pax::TimedAreaInfo_var reply = areas->getAreaInfo();
             return CdrSize(reply.in());
           }));
  PrintRow(server.label, size, "getAbsoluteOGMap", Measure(repeat, [&] {
             Zirn::TimedAbsoluteOGMapData_var reply = map->getAbsoluteOGMap(0.0, 0.0, config.width, config.height);
             return CdrSize(reply.in());
           }));
  PrintRow(server.label, size, "getFloatAbsoluteOGMap", Measure(repeat, [&] {
             Zirn::TimedFloatAbsoluteOGMapData_var reply =
                 map->getFloatAbsoluteOGMap(0.0, 0.0, config.width, config.height);
             return CdrSize(reply.in());
           }));
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: service_bench [--size N] [--repeat R]   (N at least 100 pixels, R at least 1)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 2000;
  int repeat = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--size" && i + 1 < argc) {
      size = std::atoi(argv[++i]);
      if (size < 100) return Usage();
    } else if (argument == "--repeat" && i + 1 < argc) {
      repeat = std::atoi(argv[++i]);
      if (repeat < 1) return Usage();
    } else {
      return Usage();
    }
  }

  // The servers write "atlas.txt" into their working directory; keep it out of the caller's.
  const fs::path work = fs::temp_directory_path() / ("service_bench_" + std::to_string(::getpid()));
  const fs::path started = fs::current_path();
  fs::create_directories(work);
  fs::current_path(work);
  const std::string generated = "generated_" + std::to_string(size) + ".png";
  if (!cv::imwrite(generated, atlas::GenerateBuildingMap(size, size, 1))) {
    std::fprintf(stderr, "service_bench: cannot write %s\n", (work / generated).c_str());
    return 1;
  }

  // Every server is forked before this process starts its ORB.
  std::vector<Server> servers = {Fork("data/atlas.png", (fs::path(ATLAS_SOURCE_DIR) / "data" / "atlas.png").string()),
                                 Fork("generated " + std::to_string(size), generated)};
  CORBA::ORB_var orb = StartOrb();
  std::printf("service round trips over loopback TCP, %d calls each; whole-map windows; ms per call\n", repeat);
  std::printf("%-16s %-24s %-22s %12s %10s %10s %10s\n", "map", "size", "call", "reply bytes", "min ms", "median ms",
              "MB/s");
  bool ok = true;
  for (Server& server : servers) {
    if (!ReadReferences(server)) {
      std::printf("%-16s the server could not build its network\n", server.label.c_str());
      ok = false;
      continue;
    }
    try {
      Bench(orb, server, repeat);
    } catch (const CORBA::Exception& e) {
      std::printf("%-16s call failed: %s\n", server.label.c_str(), e._name());
      ok = false;
    }
  }
  for (const Server& server : servers) Stop(server);
  orb->destroy();
  fs::current_path(started);
  fs::remove_all(work);
  return ok ? 0 : 1;
}
