// service_bench [--size N] [--repeat R]: round trips of the AtlasLoader's service calls over
// loopback TCP: getAreaInfo, and getAbsoluteOGMap and getFloatAbsoluteOGMap of the whole map,
// on the default map and on a generated building map of N x N pixels (2000 unless given), at
// 0.1 m per pixel and a safety radius of 0.5 m, and a window of no columns and 2^32 - 1 rows;
// each call R times (9 unless given).
//
// The servants run in server processes of the bench's own, forked before any ORB starts: each
// builds its network with the activation pipeline, activates the two servants in its own ORB on
// 127.0.0.1 and hands their references up a pipe. The bench's ORB then calls them, so every
// reply is marshalled, sent over loopback and unmarshalled. Both ORBs raise the message size
// limit as the component and the `atlas` client do. Bytes are the reply's CDR encoding; MB/s is
// those bytes over the median round trip.
//
// Beside every call, in the same server and the same run, the bench times what omniORB alone
// needs for as many bytes, with two servants of its own:
// - echo: AtlasBench::OctetEcho (octet_echo.idl) takes an octet sequence as long as the call's
//   reply and returns a copy, the plain omniORB call of that size; `of echo` is the echo's
//   median over the call's, the share of omniORB's throughput the call reaches. For
//   getAreaInfo the echo is AtlasBench::AreaEcho's of the reply itself: a structured reply
//   costs omniORB more per byte than octets, and the same shape is the fair measure.
// - one-way: an AbsoluteMapService whose octet windows point into a buffer it holds, so that only
//   the reply travels and nothing is filled, copied or allocated on the servant's side: the
//   least any reply of that size can cost.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "bench/map_generator.h"
#include "octet_echo.hh"
#include "pipeline/spatial_network_pipeline.h"
#include "rtm/MessageSize.h"
#include "services/absolute_map_service.h"
#include "services/area_info_service.h"

namespace {

namespace fs = std::filesystem;

constexpr double kScale = 0.1;
constexpr double kSafetyRadius = 0.5;

class OctetEchoSVC_impl : public virtual POA_AtlasBench::OctetEcho {
 public:
  AtlasBench::Octets* echo(const AtlasBench::Octets& data) override { return new AtlasBench::Octets(data); }
};

class AreaEchoSVC_impl : public virtual POA_AtlasBench::AreaEcho {
 public:
  Pax::TimedAreaInfo* echo(const Pax::TimedAreaInfo& data) override { return new Pax::TimedAreaInfo(data); }
};

// Octet windows whose cells point into one buffer the servant keeps, so that a call costs only
// the marshalling, the loopback transfer and the caller's unmarshalling. The configuration and
// float windows are not part of it.
class OneWayMapServiceSVC_impl : public virtual POA_Zirn::AbsoluteMapService {
 public:
  RTC::OGMapConfig getAbsoluteOGMapConfig() override { throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO); }

  Zirn::TimedAbsoluteOGMapData* getAbsoluteOGMap(CORBA::Double, CORBA::Double, CORBA::ULong columns,
                                                 CORBA::ULong rows) override {
    const std::uint64_t count = static_cast<std::uint64_t>(columns) * rows;
    if (count > std::numeric_limits<CORBA::ULong>::max()) throw CORBA::IMP_LIMIT(0, CORBA::COMPLETED_NO);
    if (cells.size() < count) cells.assign(count, 0);
    std::unique_ptr<Zirn::TimedAbsoluteOGMapData> reply(new Zirn::TimedAbsoluteOGMapData{});
    const CORBA::ULong length = static_cast<CORBA::ULong>(count);
    reply->cells.replace(length, length, cells.data(), false);
    return reply.release();
  }

  Zirn::TimedFloatAbsoluteOGMapData* getFloatAbsoluteOGMap(CORBA::Double, CORBA::Double, CORBA::ULong,
                                                           CORBA::ULong) override {
    throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);
  }

 private:
  // Grown by the first large call only; the bench calls one at a time.
  std::vector<CORBA::Octet> cells;
};

CORBA::ORB_ptr StartOrb() {
  std::vector<std::string> words = {"service_bench", "-ORBendPoint", "giop:tcp:127.0.0.1:", "-ORBgiopMaxMsgSize",
                                    RTC::kMaxMessageSize};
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

// In the server process: the network, the two servants and the two yardsticks, their references
// up the pipe, then serving until killed. A failed pipeline sends nothing.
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
  auto* echo = new OctetEchoSVC_impl;
  auto* oneWay = new OneWayMapServiceSVC_impl;
  auto* areaEcho = new AreaEchoSVC_impl;
  for (PortableServer::ServantBase* servant :
       std::initializer_list<PortableServer::ServantBase*>{map, areas, echo, oneWay, areaEcho}) {
    PortableServer::ObjectId_var id = poa->activate_object(servant);
    CORBA::Object_var reference = poa->id_to_reference(id);
    WriteText(pipeOut, CORBA::String_var(orb->object_to_string(reference)).in());
  }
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
  std::string echoIor;
  std::string oneWayIor;
  std::string areaEchoIor;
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

// Waits for the server's five references; false when it ended without them.
bool ReadReferences(Server& server) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(server.pipeIn, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(server.pipeIn);
  std::vector<std::string> lines;
  for (size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (lines.size() != 5) return false;
  server.mapIor = lines[0];
  server.areasIor = lines[1];
  server.echoIor = lines[2];
  server.oneWayIor = lines[3];
  server.areaEchoIor = lines[4];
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

template <typename Reply>
std::size_t CdrSize(const Reply& reply) {
  cdrMemoryStream stream;
  reply >>= stream;
  return stream.bufSize();
}

// Runs `call` `repeat` times, each reply released before the clock stops, as a caller would;
// the reply's size is taken once, outside the timed calls.
template <typename Call>
Timing Measure(int repeat, const Call& call) {
  std::vector<double> ms;
  Timing timing;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    { auto reply = call(); }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  auto reply = call();
  timing.bytes = CdrSize(reply.in());
  std::sort(ms.begin(), ms.end());
  timing.minMs = ms.front();
  timing.medianMs = ms[ms.size() / 2];
  return timing;
}

// The echo of an octet sequence as long as a reply of `bytes`.
Timing MeasureEcho(int repeat, AtlasBench::OctetEcho_ptr echo, std::size_t bytes) {
  AtlasBench::Octets data;
  data.length(static_cast<CORBA::ULong>(bytes));
  std::fill_n(data.get_buffer(), data.length(), CORBA::Octet{0});
  return Measure(repeat, [&] { return AtlasBench::Octets_var(echo->echo(data)); });
}

// The one-way window whose reply has `bytes`.
Timing MeasureOneWay(int repeat, Zirn::AbsoluteMapService_ptr oneWay, std::size_t bytes) {
  Zirn::TimedAbsoluteOGMapData_var empty = oneWay->getAbsoluteOGMap(0.0, 0.0, 0, 0);
  const std::size_t overhead = CdrSize(empty.in());
  const CORBA::ULong cells = static_cast<CORBA::ULong>(bytes > overhead ? bytes - overhead : 0);
  return Measure(repeat,
                 [&] { return Zirn::TimedAbsoluteOGMapData_var(oneWay->getAbsoluteOGMap(0.0, 0.0, cells, 1)); });
}

void PrintRow(const std::string& map, const std::string& what, const std::string& call, const Timing& t,
              const Timing& echo, const Timing& oneWay) {
  const double mbPerSecond = t.medianMs > 0.0 ? t.bytes / (t.medianMs / 1000.0) / 1e6 : 0.0;
  const auto share = [&t](const Timing& yardstick) {
    return t.medianMs > 0.0 ? 100.0 * yardstick.medianMs / t.medianMs : 0.0;
  };
  std::printf("%-16s %-24s %-22s %12zu %9.2f %9.2f %9.1f %9.2f %7.0f%% %9.2f %7.0f%%\n", map.c_str(), what.c_str(),
              call.c_str(), t.bytes, t.minMs, t.medianMs, mbPerSecond, echo.medianMs, share(echo), oneWay.medianMs,
              share(oneWay));
  std::fflush(stdout);
}

bool Bench(CORBA::ORB_ptr orb, const Server& server, int repeat) {
  CORBA::Object_var mapObject = orb->string_to_object(server.mapIor.c_str());
  CORBA::Object_var areasObject = orb->string_to_object(server.areasIor.c_str());
  CORBA::Object_var echoObject = orb->string_to_object(server.echoIor.c_str());
  CORBA::Object_var oneWayObject = orb->string_to_object(server.oneWayIor.c_str());
  CORBA::Object_var areaEchoObject = orb->string_to_object(server.areaEchoIor.c_str());
  Zirn::AbsoluteMapService_var map = Zirn::AbsoluteMapService::_narrow(mapObject);
  Pax::AreaInfoService_var areas = Pax::AreaInfoService::_narrow(areasObject);
  AtlasBench::OctetEcho_var echo = AtlasBench::OctetEcho::_narrow(echoObject);
  Zirn::AbsoluteMapService_var oneWay = Zirn::AbsoluteMapService::_narrow(oneWayObject);
  AtlasBench::AreaEcho_var areaEcho = AtlasBench::AreaEcho::_narrow(areaEchoObject);
  const auto row = [&](const std::string& what, const std::string& call, const Timing& timing) {
    PrintRow(server.label, what, call, timing, MeasureEcho(repeat, echo, timing.bytes),
             MeasureOneWay(repeat, oneWay, timing.bytes));
  };
  const RTC::OGMapConfig config = map->getAbsoluteOGMapConfig();
  const std::string size = std::to_string(config.width) + " x " + std::to_string(config.height);

  Pax::TimedAreaInfo_var probe = areas->getAreaInfo();
  CORBA::ULong links = 0;
  for (CORBA::ULong i = 0; i < probe->data.length(); ++i) links += probe->data[i].links.length();
  const std::string network = std::to_string(probe->data.length()) + " areas " + std::to_string(links) + " links";
  const Timing areaInfo = Measure(repeat, [&] { return Pax::TimedAreaInfo_var(areas->getAreaInfo()); });
  PrintRow(server.label, network, "getAreaInfo", areaInfo,
           Measure(repeat, [&] { return Pax::TimedAreaInfo_var(areaEcho->echo(probe.in())); }),
           MeasureOneWay(repeat, oneWay, areaInfo.bytes));
  row(size, "getAbsoluteOGMap", Measure(repeat, [&] {
        return Zirn::TimedAbsoluteOGMapData_var(map->getAbsoluteOGMap(0.0, 0.0, config.width, config.height));
      }));
  row(size, "getFloatAbsoluteOGMap", Measure(repeat, [&] {
        return Zirn::TimedFloatAbsoluteOGMapData_var(map->getFloatAbsoluteOGMap(0.0, 0.0, config.width, config.height));
      }));
  // No cells, but as many rows as a window can have: costs what its reply holds.
  row("0 x 4294967295", "getAbsoluteOGMap", Measure(repeat, [&] {
        return Zirn::TimedAbsoluteOGMapData_var(map->getAbsoluteOGMap(0.0, 0.0, 0, 4294967295u));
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
  int repeat = 9;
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
  std::printf("%-16s %-24s %-22s %12s %9s %9s %9s %9s %8s %9s %8s\n", "map", "size", "call", "reply bytes", "min ms",
              "median ms", "MB/s", "echo ms", "of echo", "1-way ms", "of 1-way");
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
