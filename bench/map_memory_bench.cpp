// map_memory_bench [--side N] [--windows W]: the map server's resident memory under concurrent
// requests, on a generated building map of N x N pixels (16000 unless given, 256 MB of grey):
// three map-configs at once, W whole-map octet windows at once (4 unless given), and one
// 45000 x 45000 octet window (2 GB, just within the ORB's message size limit).
//
// The servant runs in a server process of the bench's own, forked before any ORB starts, with
// the component's message size limit and the servant's default reply budget; the bench's ORB
// calls it over loopback TCP from one thread per request. For each step the bench resets the
// server's peak resident size (/proc/PID/clear_refs) and prints the peak and the resident size
// after the step, both above the server's resident size before the first request.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <thread>
#include <vector>

#include "bench/map_generator.h"
#include "rtm/MessageSize.h"
#include "services/absolute_map_service.h"

namespace {

namespace fs = std::filesystem;

constexpr double kScale = 0.1;

CORBA::ORB_ptr StartOrb() {
  std::vector<std::string> words = {"map_memory_bench", "-ORBendPoint", "giop:tcp:127.0.0.1:", "-ORBgiopMaxMsgSize",
                                    RTC::kMaxMessageSize};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  int argc = static_cast<int>(argv.size());
  return CORBA::ORB_init(argc, argv.data(), "omniORB4");
}

// In the server process: the map servant, its reference up the pipe, then serving until killed.
[[noreturn]] void Serve(const std::string& file, int pipeOut) {
  CORBA::ORB_var orb = StartOrb();
  CORBA::Object_var poaObject = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObject);
  PortableServer::POAManager_var manager = poa->the_POAManager();
  manager->activate();
  auto* map = new atlas::AbsoluteMapServiceSVC_impl([&file] { return atlas::MapSettings{file, kScale}; });
  PortableServer::ObjectId_var id = poa->activate_object(map);
  CORBA::Object_var reference = poa->id_to_reference(id);
  const std::string line = CORBA::String_var(orb->object_to_string(reference)).in() + std::string("\n");
  if (::write(pipeOut, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
  ::close(pipeOut);
  orb->run();
  ::_exit(0);
}

// A field of /proc/PID/status in MiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
double StatusMiB(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
  }
  return -1.0;
}

void ResetPeak(pid_t pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

// Runs `count` copies of `call` at once, one thread each; their outcomes, as text.
std::vector<std::string> AtOnce(int count, const std::function<std::string()>& call) {
  std::vector<std::string> outcomes(static_cast<std::size_t>(count));
  std::vector<std::thread> threads;
  for (std::string& outcome : outcomes) {
    threads.emplace_back([&outcome, &call] {
      try {
        outcome = call();
      } catch (const CORBA::SystemException& e) {
        outcome = std::string(e._name()) + " minor " + std::to_string(e.minor());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  return outcomes;
}

void PrintStep(pid_t server, double baseline, const std::string& step, const std::vector<std::string>& outcomes) {
  std::string told = outcomes.front();
  for (const std::string& outcome : outcomes) {
    if (outcome != outcomes.front()) told = "mixed: " + told + ", " + outcome;
  }
  std::printf("%-44s %10.0f %12.0f   %s\n", step.c_str(), StatusMiB(server, "VmHWM") - baseline,
              StatusMiB(server, "VmRSS") - baseline, told.c_str());
  std::fflush(stdout);
}

int Usage() {
  std::fprintf(stderr, "usage: map_memory_bench [--side N] [--windows W]   (N at least 100, W at least 1)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int side = 16000;
  int windows = 4;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--side" && i + 1 < argc) {
      side = std::atoi(argv[++i]);
      if (side < 100) return Usage();
    } else if (argument == "--windows" && i + 1 < argc) {
      windows = std::atoi(argv[++i]);
      if (windows < 1) return Usage();
    } else {
      return Usage();
    }
  }

  const fs::path work = fs::temp_directory_path() / ("map_memory_bench_" + std::to_string(::getpid()));
  fs::create_directories(work);
  const std::string map = (work / ("generated_" + std::to_string(side) + ".png")).string();
  if (!cv::imwrite(map, atlas::GenerateBuildingMap(side, side, 1))) {
    std::fprintf(stderr, "map_memory_bench: cannot write %s\n", map.c_str());
    return 1;
  }

  int fds[2];
  if (::pipe(fds) != 0) return 1;
  const pid_t server = ::fork();
  if (server == 0) {
    ::close(fds[0]);
    Serve(map, fds[1]);
  }
  ::close(fds[1]);
  std::string ior;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) ior.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (!ior.empty() && ior.back() == '\n') ior.pop_back();

  CORBA::ORB_var orb = StartOrb();
  CORBA::Object_var object = orb->string_to_object(ior.c_str());
  Zirn::AbsoluteMapService_var service = Zirn::AbsoluteMapService::_narrow(object);
  const double baseline = StatusMiB(server, "VmRSS");
  std::printf("map server memory, generated %d x %d map (%.0f MiB of pixels), %.0f MiB resident at the start\n", side,
              side, side * static_cast<double>(side) / (1 << 20), baseline);
  std::printf("%-44s %10s %12s   %s\n", "step", "peak MiB", "after MiB", "replies");

  const auto config = [&] {
    const RTC::OGMapConfig c = service->getAbsoluteOGMapConfig();
    return std::to_string(c.width) + " x " + std::to_string(c.height);
  };
  const auto window = [&](CORBA::ULong columns, CORBA::ULong rows) {
    return [&service, columns, rows] {
      Zirn::TimedAbsoluteOGMapData_var reply = service->getAbsoluteOGMap(0.0, 0.0, columns, rows);
      return std::to_string(reply->cells.length()) + " cells";
    };
  };
  ResetPeak(server);
  PrintStep(server, baseline, "3 map-configs at once", AtOnce(3, config));
  ResetPeak(server);
  PrintStep(server, baseline, "3 more map-configs at once, file unchanged", AtOnce(3, config));
  const CORBA::ULong whole = static_cast<CORBA::ULong>(side);
  ResetPeak(server);
  PrintStep(server, baseline, std::to_string(windows) + " whole-map octet windows at once",
            AtOnce(windows, window(whole, whole)));
  ResetPeak(server);
  PrintStep(server, baseline, "one 45000 x 45000 octet window", AtOnce(1, window(45000, 45000)));

  ::kill(server, SIGTERM);
  int status = 0;
  ::waitpid(server, &status, 0);
  orb->destroy();
  fs::remove_all(work);
  return 0;
}
