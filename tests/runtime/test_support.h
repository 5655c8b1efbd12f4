// Helpers of the runtime's tests: free loopback ports, temporary folders, child processes,
// a real omniNames started for one test, and a client ORB on the loopback interface.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include <omniORB4/CORBA.h>

namespace atlas::runtime_test {

// A TCP port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  // Writes `text` to `name` inside the folder and returns its path.
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

// A child process with its standard output (and error) captured in a file.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& output_file);
  ~ChildProcess();
  pid_t pid() const { return pid_; }
  void signal(int sig) const;
  // Waits for the process to end; the exit status, or 128 + signal number.
  int wait();
  bool running();
  std::string output() const;
  // Waits until the output holds `text`; false if the process ended first.
  bool waitForOutput(const std::string& text);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string outputFile_;
};

// omniNames on a free loopback port with its data in a temporary folder; killed at the end.
class NameServer {
 public:
  // Starts omniNames at once unless `started` is false: the port is then chosen but nothing
  // listens there until start().
  explicit NameServer(bool started = true);
  ~NameServer();
  // Starts omniNames on the same port with no names (after kill(), as after a crash).
  void start();
  // Ends omniNames with SIGKILL, as a crash would.
  void kill();
  // "127.0.0.1:PORT"
  std::string address() const;
  int port() const { return port_; }

 private:
  TempDir dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// The process's ORB for tests that only call out: created on the first call.
CORBA::ORB_ptr clientOrb();

// The runtime options every test component gets: loopback endpoint, no naming unless a name
// server is given, long transition timeouts (so that a loaded machine never fails a transition).
std::vector<std::string> componentOptions(const std::string& name_server);

}  // namespace atlas::runtime_test
