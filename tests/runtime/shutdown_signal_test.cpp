// SIGINT or SIGTERM while a probe process is in the middle of a slow activation, at start
// (preactivation) or asked for remotely: the activation finishes, then the manager shuts
// down cleanly: the probe deactivated and finalised, its name unbound, exit status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "rtm/RTC.h"
#include "rtm/RtcDirectory.h"
#include "test_support.h"

namespace {

using atlas::runtime_test::ChildProcess;
using atlas::runtime_test::NameServer;
using atlas::runtime_test::TempDir;

struct SignalCase {
  const char* what;
  int signal;
  bool atStart;  // preactivation; otherwise activated remotely once running
};

int positionOf(const std::string& text, const std::string& line) {
  const size_t at = text.find(line);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

TEST(ShutdownSignal, ASignalDuringAnActivationLetsItFinishThenShutsDownCleanly) {
  const SignalCase cases[] = {
      {"SIGINT during preactivation", SIGINT, true},
      {"SIGTERM during preactivation", SIGTERM, true},
      {"SIGINT during a remote activation", SIGINT, false},
  };
  CORBA::ORB_ptr orb = atlas::runtime_test::clientOrb();
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    NameServer names;
    std::vector<std::string> args = atlas::runtime_test::componentOptions(names.address());
    args.insert(args.end(), {"-o", "probe.instance_name:slow_probe", "-o", "conf.default.activation_delay:1500"});
    if (c.atStart) args.insert(args.end(), {"-o", "manager.components.preactivation:slow_probe"});
    ChildProcess probe(PROBE_COMPONENT, args, dir.path() + "/probe.out");

    std::thread remoteActivation;
    if (!c.atStart) {
      ASSERT_TRUE(probe.waitForOutput("ready slow_probe")) << probe.output();
      const std::vector<RTC::DirectoryEntry> found = RTC::listComponents(orb, names.address());
      ASSERT_EQ(found.size(), 1u);
      RTC::RTObject_var rtc = RTC::RTObject::_narrow(found[0].object);
      RTC::ExecutionContextList_var owned = rtc->get_owned_contexts();
      RTC::ExecutionContext_var ec = RTC::ExecutionContext::_duplicate(owned[0]);
      // The call returns when the activation has finished, or fails when the process ends first.
      remoteActivation = std::thread([rtc, ec] {
        try {
          ec->activate_component(rtc);
        } catch (const CORBA::Exception&) {
        }
      });
    }
    ASSERT_TRUE(probe.waitForOutput("activating slow_probe")) << probe.output();
    probe.signal(c.signal);
    EXPECT_EQ(probe.wait(), 0) << probe.output();
    if (remoteActivation.joinable()) remoteActivation.join();

    const std::string output = probe.output();
    const int activating = positionOf(output, "activating slow_probe");
    const int deactivated = positionOf(output, "deactivated slow_probe");
    const int finalized = positionOf(output, "finalized slow_probe");
    EXPECT_LT(activating, deactivated) << output;
    EXPECT_LT(deactivated, finalized) << output;
    EXPECT_NE(positionOf(output, "stopped"), -1) << output;
    EXPECT_TRUE(RTC::listComponents(orb, names.address()).empty()) << "the name is still bound";
  }
}

// Once the first signal had asked for a shutdown, further ones were ignored until the slow
// activation ended; a second one now ends the process at once, by the signal.
TEST(ShutdownSignal, ASecondSignalEndsTheProcessAtOnce) {
  TempDir dir;
  std::vector<std::string> args = atlas::runtime_test::componentOptions("");
  args.insert(args.end(), {"-o", "probe.instance_name:slow_probe", "-o", "conf.default.activation_delay:60000", "-o",
                           "manager.components.preactivation:slow_probe"});
  ChildProcess probe(PROBE_COMPONENT, args, dir.path() + "/probe.out");
  ASSERT_TRUE(probe.waitForOutput("activating slow_probe")) << probe.output();
  probe.signal(SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  probe.signal(SIGINT);
  EXPECT_EQ(probe.wait(), 128 + SIGINT) << probe.output();
}

}  // namespace
