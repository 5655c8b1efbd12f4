// Many idle TCP connections to a probe process (300, loopback only): with the runtime's
// defaults the process serves them from a bounded pool instead of a thread each, and still
// answers a call; an -ORB option in corba.args replaces the default.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "rtm/RTC.h"
#include "test_support.h"

namespace {

using atlas::runtime_test::ChildProcess;
using atlas::runtime_test::TempDir;

constexpr int kIdleConnections = 300;

// Open sockets that never send a byte; closed when the object goes.
class IdleClients {
 public:
  IdleClients(int port, int count) {
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      if (fd < 0) break;
      if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        break;
      }
      fds_.push_back(fd);
    }
  }
  ~IdleClients() {
    for (int fd : fds_) close(fd);
  }
  int count() const { return static_cast<int>(fds_.size()); }

 private:
  std::vector<int> fds_;
};

int openDescriptors(pid_t pid) {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
       !error && it != end; it.increment(error))
    ++count;
  return count;
}

int threadsOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

struct ThreadCase {
  const char* what;
  std::vector<std::string> options;
  bool bounded;  // else: one thread per connection, as the option asks
};

TEST(IdleConnections, ThreadsStayBoundedAndCallsAnswerUnlessAnOptionSaysOtherwise) {
  const ThreadCase cases[] = {
      {"the runtime's defaults", {}, true},
      {"threadPerConnectionUpperLimit raised in corba.args",
       {"-o", "corba.args:-ORBthreadPerConnectionUpperLimit 100000 -ORBthreadPerConnectionLowerLimit 90000"},
       false},
  };
  CORBA::ORB_ptr orb = atlas::runtime_test::clientOrb();
  for (const ThreadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const int port = atlas::runtime_test::freeLoopbackPort();
    std::vector<std::string> args = atlas::runtime_test::componentOptions("");
    args.insert(args.end(), {"-o", "corba.endpoints:127.0.0.1:" + std::to_string(port), "-o",
                             "naming.ior_file:" + dir.path() + "/probe.ior"});
    args.insert(args.end(), c.options.begin(), c.options.end());
    ChildProcess probe(PROBE_COMPONENT, args, dir.path() + "/probe.out");
    ASSERT_TRUE(probe.waitForOutput("ready ")) << probe.output();
    const int before = openDescriptors(probe.pid());

    IdleClients clients(port, kIdleConnections);
    ASSERT_EQ(clients.count(), kIdleConnections);
    // Until the process has accepted every connection (bounded: thirty seconds).
    for (int i = 0; i < 1500 && openDescriptors(probe.pid()) < before + kIdleConnections; ++i) pause();
    ASSERT_GE(openDescriptors(probe.pid()), before + kIdleConnections);

    if (c.bounded) {
      // 64 connections with a thread each, the pool (idle while nobody calls) and the
      // process's own few threads.
      EXPECT_LT(threadsOf(probe.pid()), 64 + 40) << "threads";
    } else {
      for (int i = 0; i < 1500 && threadsOf(probe.pid()) < kIdleConnections; ++i) pause();
      EXPECT_GE(threadsOf(probe.pid()), kIdleConnections) << "threads";
    }

    std::ifstream file(dir.path() + "/probe.ior");
    std::string ior;
    std::getline(file, ior);
    CORBA::Object_var obj = orb->string_to_object(ior.c_str());
    RTC::RTObject_var rtc = RTC::RTObject::_narrow(obj);
    ASSERT_FALSE(CORBA::is_nil(rtc));
    RTC::ComponentProfile_var profile = rtc->get_component_profile();
    EXPECT_STREQ(profile->type_name.in(), "RuntimeProbe");

    probe.signal(SIGINT);
    EXPECT_EQ(probe.wait(), 0) << probe.output();
  }
}

}  // namespace
