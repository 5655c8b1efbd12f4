// scripts/run.sh twice on one name server port (a free one, on 127.0.0.1), each with a working
// folder of its own and the programs of this build: one name server and one AtlasLoader0
// come of it, the other run.sh says why it starts nothing and ends with status 1, and the
// first one's component keeps its name until it is stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "rtm/RTC.h"
#include "rtm/RtcDirectory.h"
#include "tests/runtime/test_support.h"

namespace {

using atlas::runtime_test::ChildProcess;
using atlas::runtime_test::TempDir;

constexpr int kPatience = 600;  // tenths of a second: sixty seconds for any step

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

class RunScript : public ::testing::Test {
 protected:
  // A run.sh still running after a failed check is stopped the way a user stops it, so that
  // its name server and component end with it.
  void TearDown() override {
    for (auto& run : runs) {
      if (!run->running()) continue;
      run->signal(SIGTERM);
      waitForExit(*run);
    }
  }

  ChildProcess& startRun(const std::string& label) {
    const char* tsan = std::getenv("TSAN_OPTIONS");
    const std::vector<std::string> args = {
        "ATLAS_NAMES_PORT=" + std::to_string(port),
        "ATLAS_RUN_DIR=" + dir.path() + "/" + label,
        std::string("ATLAS_BIN_DIR=") + ATLAS_BIN_DIR,
        "TMPDIR=" + dir.path(),
        std::string("TSAN_OPTIONS=") + (tsan ? tsan : "") + " suppressions=" + ATLAS_TSAN_SUPPRESSIONS,
        "bash",
        std::string(ATLAS_SOURCE_DIR) + "/scripts/run.sh"};
    runs.push_back(std::make_unique<ChildProcess>("env", args, dir.path() + "/" + label + ".out"));
    return *runs.back();
  }

  std::string nameServer() const { return "127.0.0.1:" + std::to_string(port); }

  // AtlasLoader0 as the name server has it now; nil when it is not there or the server is down.
  CORBA::Object_ptr bound() {
    try {
      for (RTC::DirectoryEntry& e : RTC::listComponents(orb, nameServer())) {
        if (e.path.size() > 17 && e.path.compare(e.path.size() - 17, 17, "/AtlasLoader0.rtc") == 0)
          return e.object._retn();
      }
    } catch (const CORBA::Exception&) {
    }
    return CORBA::Object::_nil();
  }

  CORBA::Object_ptr waitUntilBound(ChildProcess& run) {
    for (int i = 0; i < kPatience && run.running(); ++i) {
      CORBA::Object_var obj = bound();
      if (!CORBA::is_nil(obj)) return obj._retn();
      pause();
    }
    return CORBA::Object::_nil();
  }

  static bool waitForExit(ChildProcess& run) {
    for (int i = 0; i < kPatience && run.running(); ++i) pause();
    return !run.running();
  }

  void expectRefusal(ChildProcess& refused) {
    EXPECT_EQ(refused.wait(), 1) << refused.output();
    const std::string output = refused.output();
    EXPECT_NE(output.find("Using the name server already listening on " + nameServer()), std::string::npos) << output;
    EXPECT_NE(output.find("/AtlasLoader0.rtc in the name server on " + nameServer() +
                          " belongs to a running component"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("Started omniNames"), std::string::npos) << output;
  }

  void expectCleanStop(ChildProcess& run) {
    run.signal(SIGINT);
    EXPECT_EQ(run.wait(), 0) << run.output();
    EXPECT_THROW(RTC::listComponents(orb, nameServer()), CORBA::Exception) << "the name server it started is stopped";
  }

  TempDir dir;
  std::vector<std::unique_ptr<ChildProcess>> runs;
  const int port = atlas::runtime_test::freeLoopbackPort();
  CORBA::ORB_ptr orb = atlas::runtime_test::clientOrb();
};

TEST_F(RunScript, ASecondRunBesideARunningOneRefusesAndLeavesItAlone) {
  ChildProcess& first = startRun("first");
  CORBA::Object_var component = waitUntilBound(first);
  ASSERT_FALSE(CORBA::is_nil(component)) << first.output();
  EXPECT_NE(first.output().find("Started omniNames on " + nameServer() + " (PID "), std::string::npos)
      << first.output();

  ChildProcess& second = startRun("second");
  ASSERT_TRUE(waitForExit(second)) << "the second run.sh started a component\n" << second.output();
  expectRefusal(second);
  CORBA::Object_var now = bound();
  ASSERT_FALSE(CORBA::is_nil(now));
  EXPECT_TRUE(now->_is_equivalent(component)) << "the first component lost its name";
  expectCleanStop(first);
}

TEST_F(RunScript, TwoRunsStartedTogetherGiveOneNameServerAndOneComponent) {
  ChildProcess* together[] = {&startRun("one"), &startRun("two")};
  int ended = -1;
  for (int i = 0; i < kPatience && ended < 0; ++i) {
    for (int k = 0; k < 2; ++k) {
      if (!together[k]->running()) ended = k;
    }
    pause();
  }
  ASSERT_GE(ended, 0) << "both run.sh started a component\n" << together[0]->output() << together[1]->output();
  ChildProcess& survivor = *together[1 - ended];
  expectRefusal(*together[ended]);
  CORBA::Object_var component = waitUntilBound(survivor);
  EXPECT_FALSE(CORBA::is_nil(component)) << survivor.output();
  EXPECT_NE(survivor.output().find("Started omniNames on " + nameServer() + " (PID "), std::string::npos)
      << survivor.output();
  expectCleanStop(survivor);
}

}  // namespace
