// Raw loopback clients that send the first bytes of a GIOP header and then nothing: the requests
// they started must not hold up another client's call. Once, past 64 connections, each of them
// held one of the server's pool threads until its request timed out, and an honest call waited
// for those threads for tens of seconds.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "rtm/RTC.h"
#include "test_support.h"

namespace {

using atlas::runtime_test::ChildProcess;
using atlas::runtime_test::TempDir;

// Far past the connections that get a thread each, so that the pool serves the rest.
constexpr int kStalledConnections = 200;
// An honest call that waits longer than this for a thread has been held up.
constexpr unsigned long kCallTimeoutMs = 2000;

// Connections that each send eight of the twelve bytes of a GIOP 1.2 request header.
class StalledClients {
 public:
  StalledClients(int port, int count) {
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const char header[8] = {'G', 'I', 'O', 'P', 1, 2, 1, 0};
    for (int i = 0; i < count; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      if (fd < 0) break;
      if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
          send(fd, header, sizeof header, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof header)) {
        close(fd);
        break;
      }
      fds_.push_back(fd);
    }
  }
  ~StalledClients() {
    for (int fd : fds_) close(fd);
  }
  StalledClients(const StalledClients&) = delete;
  StalledClients& operator=(const StalledClients&) = delete;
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

TEST(PartialRequests, AStalledRequestHoldsUpNoOtherClientsCall) {
  TempDir dir;
  const int port = atlas::runtime_test::freeLoopbackPort();
  std::vector<std::string> args = atlas::runtime_test::componentOptions("");
  args.insert(args.end(), {"-o", "corba.endpoints:127.0.0.1:" + std::to_string(port), "-o",
                           "naming.ior_file:" + dir.path() + "/probe.ior"});
  ChildProcess probe(PROBE_COMPONENT, args, dir.path() + "/probe.out");
  ASSERT_TRUE(probe.waitForOutput("ready ")) << probe.output();
  std::ifstream file(dir.path() + "/probe.ior");
  std::string ior;
  std::getline(file, ior);
  const int before = openDescriptors(probe.pid());

  StalledClients stalled(port, kStalledConnections);
  ASSERT_EQ(stalled.count(), kStalledConnections);
  // Until the process has accepted every connection and read what they sent (bounded: 30 s).
  for (int i = 0; i < 1500 && openDescriptors(probe.pid()) < before + kStalledConnections; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(openDescriptors(probe.pid()), before + kStalledConnections);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  // A client of its own, so that its call opens a connection after all of the stalled ones.
  CORBA::ORB_ptr orb = atlas::runtime_test::clientOrb();
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    CORBA::Object_var obj = orb->string_to_object(ior.c_str());
    RTC::RTObject_var rtc = RTC::RTObject::_unchecked_narrow(obj);
    ASSERT_FALSE(CORBA::is_nil(rtc));
    omniORB::setClientCallTimeout(rtc, kCallTimeoutMs);
    const auto begin = std::chrono::steady_clock::now();
    try {
      RTC::ComponentProfile_var profile = rtc->get_component_profile();
      EXPECT_STREQ(profile->type_name.in(), "RuntimeProbe");
    } catch (const CORBA::SystemException& e) {
      ADD_FAILURE() << "the call was held up: " << e._name() << " after "
                    << std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() << " s";
    }
  }

  probe.signal(SIGINT);
  EXPECT_EQ(probe.wait(), 0) << probe.output();
}

}  // namespace
