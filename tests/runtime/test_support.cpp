/*
 * Runs programs as forked children of the test process and learns about them from outside, through
 * an output file and waitpid. A ChildProcess polls the file that spawn opened for its child and
 * keeps the exit status in status_, because the system hands a status out only once. A NameServer
 * chooses its port at construction and keeps it across kill() and start(), so an address given out
 * earlier stays valid. There, a pid_ of -1 means that no omniNames is running.
 */
#include "test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "rtm/MessageSize.h"

namespace atlas::runtime_test {

namespace {

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// A completed connect to the loopback port is the whole check; the connection is closed without
// sending anything.
bool portAnswers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  close(fd);
  return ok;
}

pid_t spawn(const std::string& program, const std::vector<std::string>& args, const std::string& output_file) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into the strings of `words`, so `words` must be complete before this loop
  // and outlive the exec.
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    execvp(argv[0], argv.data());
    // Reached when execvp fails. _exit skips the exit handlers and stream buffers copied from the
    // parent, and 127 is the shell's status for a command that was not found.
    _exit(127);
  }
  return pid;
}

}  // namespace

int freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  // Port 0 lets the kernel choose; getsockname then reads the chosen number back into `addr`.
  addr.sin_port = 0;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  close(fd);
  if (!bound) throw std::runtime_error(std::string("no free loopback port: ") + std::strerror(errno));
  return ntohs(addr.sin_port);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "atlas-rt-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` holds the real folder name
  // afterwards.
  if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
  std::string file = path_ + "/" + name;
  std::ofstream(file) << text;
  return file;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& output_file)
    : pid_(spawn(program, args, output_file)), outputFile_(output_file) {}

ChildProcess::~ChildProcess() {
  // running() also collects a child that has already ended, so SIGKILL goes to a pid that still
  // belongs to this child.
  if (running()) {
    kill(pid_, SIGKILL);
    wait();
  }
}

void ChildProcess::signal(int sig) const { kill(pid_, sig); }

int ChildProcess::wait() {
  if (status_ >= 0) return status_;
  int raw = 0;
  if (waitpid(pid_, &raw, 0) != pid_) return -1;
  // An exit with status 0 gives 0; an end by SIGINT (2) gives 128 + 2 = 130.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return status_;
}

bool ChildProcess::running() {
  if (status_ >= 0) return false;
  int raw = 0;
  const pid_t r = waitpid(pid_, &raw, WNOHANG);
  if (r == 0) return true;
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return false;
}

std::string ChildProcess::output() const {
  std::ifstream in(outputFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ChildProcess::waitForOutput(const std::string& text) {
  while (output().find(text) == std::string::npos) {
    // The child may write the text and end between the search above and this check, so the file is
    // read once more.
    if (!running()) return output().find(text) != std::string::npos;
    pause();
  }
  return true;
}

NameServer::NameServer(bool started) : port_(freeLoopbackPort()) {
  if (started) start();
}

void NameServer::start() {
  const std::string port = std::to_string(port_);
  const std::string data = dir_.path() + "/data";
  std::error_code ignored;
  // Removing the old data is what makes a restarted server come up without names.
  std::filesystem::remove_all(data, ignored);
  std::filesystem::create_directory(data);
  pid_ = spawn("omniNames",
               {"-start", port, "-always", "-datadir", data, "-ORBendPoint", "giop:tcp:127.0.0.1:" + port},
               dir_.path() + "/omniNames.out");
  // omniNames answers as soon as its endpoint accepts connections.
  for (int i = 0; i < 1500 && !portAnswers(port_); ++i) pause();
}

void NameServer::kill() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGKILL);
  int raw = 0;
  waitpid(pid_, &raw, 0);
  // Marks the process as collected, so the destructor does not signal that pid again.
  pid_ = -1;
}

NameServer::~NameServer() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGTERM);
  int raw = 0;
  waitpid(pid_, &raw, 0);
}

std::string NameServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

CORBA::ORB_ptr clientOrb() {
  // Initialised once, on the first call. The static keeps the reference, so callers borrow the
  // pointer and must not release it.
  static CORBA::ORB_var orb = [] {
    std::vector<std::string> words = {"test", "-ORBendPoint", "giop:tcp:127.0.0.1:", "-ORBgiopMaxMsgSize",
                                      RTC::kMaxMessageSize};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    int argc = static_cast<int>(argv.size());
    return CORBA::ORB_init(argc, argv.data(), "omniORB4");
  }();
  return orb.in();
}

std::vector<std::string> componentOptions(const std::string& name_server) {
  std::vector<std::string> options = {"-o", "corba.endpoints:127.0.0.1:", "-o", "exec_cxt.periodic.rate:200",
                                      "-o", "exec_cxt.transition_timeout:60"};
  if (name_server.empty()) {
    options.insert(options.end(), {"-o", "naming.enable:NO"});
  } else {
    options.insert(options.end(), {"-o", "corba.nameservers:" + name_server});
  }
  return options;
}

}  // namespace atlas::runtime_test
