// startup_bench [--runs N]: what loading costs each program before it does any work.
//
// Starts each program N times (10 unless given) and prints the fastest wall time and the largest
// resident memory: `atlas --help` and `AtlasLoaderComp -h` (both end before any map is read),
// `atlas network data/atlas.png` (the default map's whole pipeline, start-up included), and three
// empty programs that differ only in what they link: nothing, OpenCV's core and imgproc, and
// OpenCV's imgcodecs. The programs of this project link no image codecs (they load them only
// for the rare image that needs them); the last line says what linking them would add.
//
// Runs in a temporary directory, so the converter's "atlas.txt" does not stay behind.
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
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Start {
  double ms = 1e300;
  long peakKb = 0;
  bool ok = true;
};

// The fastest of `runs` starts of `words`, its output discarded, and the largest resident set.
Start Measure(const std::vector<std::string>& words, int runs) {
  Start best;
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point begin = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      best.ok = false;
      break;
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) best.ok = false;
    best.ms = std::min(best.ms, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    best.peakKb = std::max(best.peakKb, usage.ru_maxrss);
  }
  posix_spawn_file_actions_destroy(&actions);
  return best;
}

void Print(const char* name, const Start& start) {
  if (!start.ok) {
    std::printf("%-34s  failed to run\n", name);
    return;
  }
  std::printf("%-34s %8.1f ms %8.1f MB\n", name, start.ms, start.peakKb / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: startup_bench [--runs N]\n");
      return 2;
    }
  }
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  const std::string atlas = (bin / "atlas").string();
  const std::string map = std::string(ATLAS_SOURCE_DIR) + "/data/atlas.png";
  char folder[] = "/tmp/startup_bench.XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::perror("startup_bench: temporary directory");
    return 1;
  }

  std::printf("fastest of %d starts, largest resident set\n", runs);
  const Start plain = Measure({(bin / "startup_probe_plain").string()}, runs);
  const Start core = Measure({(bin / "startup_probe_core").string()}, runs);
  const Start codecs = Measure({(bin / "startup_probe_codecs").string()}, runs);
  const Start help = Measure({atlas, "--help"}, runs);
  const Start component = Measure({(bin / "AtlasLoaderComp").string(), "-h"}, runs);
  const Start network = Measure({atlas, "network", map}, runs);
  Print("empty program", plain);
  Print("empty, linked to OpenCV core", core);
  Print("empty, linked to OpenCV imgcodecs", codecs);
  Print("atlas --help", help);
  Print("AtlasLoaderComp -h", component);
  Print("atlas network data/atlas.png", network);
  const double codecsMs = codecs.ms - core.ms;
  std::printf("linking the image codecs would add %.1f ms and %.1f MB to every start: %.1f times atlas network "
              "data/atlas.png as it is\n",
              codecsMs, (codecs.peakKb - core.peakKb) / 1024.0, codecsMs / network.ms);
  fs::remove_all(folder);
  return plain.ok && core.ok && codecs.ok && help.ok && component.ok && network.ok ? 0 : 1;
}
