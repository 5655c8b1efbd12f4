// `atlas component ...` against a test component registered in a test-started omniNames.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sys/wait.h>
#include <thread>

#include "test_support.h"

namespace {

using atlas::runtime_test::ChildProcess;
using atlas::runtime_test::NameServer;
using atlas::runtime_test::TempDir;

struct Result {
  int status;
  std::string output;
};

class ComponentCommand : public ::testing::Test {
 protected:
  // The name server is a member and so already exists here, which gives the address the component
  // needs. Waiting for its ready line keeps the first command from running before the component
  // can be found.
  void SetUp() override {
    std::vector<std::string> args = atlas::runtime_test::componentOptions(names.address());
    args.insert(args.end(), {"-o", "probe.instance_name:cmd_probe"});
    component = std::make_unique<ChildProcess>(PROBE_COMPONENT, args, dir.path() + "/component.out");
    ASSERT_TRUE(component->waitForOutput("ready cmd_probe")) << component->output();
  }

  // Runs atlas with `args`, standard output and error together.
  Result atlas(const std::vector<std::string>& args) {
    const std::string out = dir.path() + "/atlas.out";
    ChildProcess run(ATLAS_PROGRAM, args, out);
    // Waits for the program to end before reading, so the output is complete. The same output file
    // serves each call, one after the other.
    const int status = run.wait();
    return Result{status, run.output()};
  }

  // Takes the arguments by value because it puts the common ones in front: "list" becomes
  // "component --name-server ADDRESS list".
  Result atlasOnNames(std::vector<std::string> args) {
    args.insert(args.begin(), {"component", "--name-server", names.address()});
    return atlas(args);
  }

  // Members are destroyed in reverse order, so the component goes before the name server it is
  // registered with, and the directory holding its output goes last. Keep this order when adding
  // members.
  TempDir dir;
  NameServer names;
  std::unique_ptr<ChildProcess> component;
};

// One component is taken through its life, and each step relies on the one before: activation from
// inactive, a refused second activation, configuration while active, deactivation, then exit.
TEST_F(ComponentCommand, ListsDrivesAndConfiguresAComponent) {
  Result r = atlasOnNames({"list"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("/cmd_probe.rtc  Inactive"), std::string::npos) << r.output;

  r = atlasOnNames({"status", "cmd_probe"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("type_name: RuntimeProbe\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("port cmd_probe.service (CorbaPort)"), std::string::npos) << r.output;

  r = atlasOnNames({"activate", "cmd_probe"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "cmd_probe: Active\n");
  // The component is already active, so it refuses. A refusal by the component gives exit status
  // 1, unlike the 2 for wrong arguments.
  r = atlasOnNames({"activate", "cmd_probe"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("PRECONDITION_NOT_MET"), std::string::npos) << r.output;

  r = atlasOnNames({"config", "cmd_probe", "set", "text", "from the command"});
  EXPECT_EQ(r.status, 0) << r.output;
  r = atlasOnNames({"config", "cmd_probe"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("set default (active)\n  text: from the command\n  number: 1.5\n"), std::string::npos)
      << r.output;
  // The set "__widget__" must stay out of the listing.
  EXPECT_EQ(r.output.find("__widget__"), std::string::npos) << r.output;

  r = atlasOnNames({"deactivate", "cmd_probe"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "cmd_probe: Inactive\n");

  r = atlasOnNames({"exit", "cmd_probe"});
  EXPECT_EQ(r.status, 0) << r.output;
  // Waits for the process itself to end, with status 0, before listing again. The empty list then
  // shows that its name has been removed from the name server.
  EXPECT_EQ(component->wait(), 0);
  r = atlasOnNames({"list"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

// The delay of 11000 ms is one second over the client's limit of 10 s, so the command gives up
// while the component is still working.
TEST_F(ComponentCommand, AnActivationOutlastingTheCallTimeoutIsReportedAsStillRunning) {
  // Longer than the client's ten seconds, well within the component's own transition timeout.
  Result r = atlasOnNames({"config", "cmd_probe", "set", "activation_delay", "11000"});
  ASSERT_EQ(r.status, 0) << r.output;
  r = atlasOnNames({"activate", "cmd_probe"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(r.output,
            "atlas component: activate cmd_probe: no reply within 10 s; the component may still be at it: check with "
            "'atlas component status cmd_probe'\n");
  // The activation goes on in the component and ends active (bounded: thirty seconds).
  for (int i = 0; i < 300 && r.output.find("state: Active\n") == std::string::npos; ++i) {
    // At first r holds the timeout message, so the loop asks at least once. It stops at the first
    // active state or after 300 rounds of 100 ms pauses, and the check below decides which it was.
    r = atlasOnNames({"status", "cmd_probe"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(r.output.find("state: Active\n"), std::string::npos) << r.output;
}

struct BadUse {
  std::vector<std::string> args;
  int status;
  const char* message;
};

// Status 2 stands for input that cannot be used, such as conflicting options, unknown names or a
// malformed reference. Status 1 means that the remote side refused or did not answer. The reset
// case gets 1 because the component is inactive, not in an error state.
TEST_F(ComponentCommand, BadInputAndRemoteFailuresHaveTheirExitStatus) {
  // A free port has no listener, so a name server address there gets no answer.
  const std::string silent = "127.0.0.1:" + std::to_string(atlas::runtime_test::freeLoopbackPort());
  const BadUse cases[] = {
      {{"component", "--name-server", names.address(), "--ior", "IOR:00", "list"}, 2, "excludes"},
      {{"component", "--name-server", names.address(), "status", "nobody"}, 2, "no component nobody"},
      {{"component", "--name-server", names.address(), "config", "cmd_probe", "set", "missing", "1"}, 2,
       "missing is not a parameter of set default"},
      {{"component", "--name-server", names.address(), "config", "cmd_probe", "put"}, 2, "expected [NAME]"},
      {{"component", "--name-server", names.address(), "reset", "cmd_probe"}, 1, "PRECONDITION_NOT_MET"},
      {{"component", "--ior", "IOR:zz", "status"}, 2, "not a valid object reference"},
      {{"component", "--name-server", silent, "list"}, 1, "does not answer"},
      {{"component", "--name-server", names.address(), "frobnicate"}, 2, ""},
  };
  for (const BadUse& c : cases) {
    // Calls atlas directly because the cases choose their own server options, which atlasOnNames
    // would add to.
    const Result r = atlas(c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
