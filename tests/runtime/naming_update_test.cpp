// A component's names outlive what happens to its name server: a crash and restart, a server
// that comes up after the component, a name unbound or taken by hand; and a component that
// exits unbinds only a name that is still its own. Each component is a probe process behind
// a real omniNames, checking its names every 0.2 s.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

#include <omniORB4/Naming.hh>

#include "rtm/RTC.h"
#include "test_support.h"

namespace {

using atlas::runtime_test::ChildProcess;
using atlas::runtime_test::NameServer;
using atlas::runtime_test::TempDir;

std::string hostName() {
  char buffer[256] = {0};
  gethostname(buffer, sizeof(buffer) - 1);
  return buffer;
}

CosNaming::Name nameOf(const std::string& instance) {
  CosNaming::Name name;
  name.length(2);
  name[0].id = hostName().c_str();
  name[0].kind = "host_cxt";
  name[1].id = instance.c_str();
  name[1].kind = "rtc";
  return name;
}

class NamingUpdate : public ::testing::Test {
 protected:
  // A probe bound in `names` (if it answers) that writes its reference to "<instance>.ior".
  std::unique_ptr<ChildProcess> startProbe(const NameServer& names, const std::string& instance,
                                           std::vector<std::string> extra = {}) {
    std::vector<std::string> args = atlas::runtime_test::componentOptions(names.address());
    args.insert(args.end(), {"-o", "probe.instance_name:" + instance, "-o", "naming.update.interval:0.2", "-o",
                             "naming.ior_file:" + dir.path() + "/%n.ior"});
    args.insert(args.end(), extra.begin(), extra.end());
    // A file of its own per process: a reused one could still show the previous process's lines.
    const std::string output = dir.path() + "/" + instance + std::to_string(++started) + ".out";
    auto child = std::make_unique<ChildProcess>(PROBE_COMPONENT, args, output);
    EXPECT_TRUE(child->waitForOutput("ready " + instance)) << child->output();
    return child;
  }

  CORBA::Object_ptr referenceOf(const std::string& instance) {
    std::ifstream in(dir.path() + "/" + instance + ".ior");
    std::string ior;
    std::getline(in, ior);
    return orb->string_to_object(ior.c_str());
  }

  CosNaming::NamingContext_ptr root(const NameServer& names) {
    CORBA::Object_var obj = orb->string_to_object(("corbaloc:iiop:" + names.address() + "/NameService").c_str());
    return CosNaming::NamingContext::_narrow(obj);
  }

  // What the instance's name refers to now; nil when it is not bound or the server is down.
  CORBA::Object_ptr bound(const NameServer& names, const std::string& instance) {
    try {
      CosNaming::NamingContext_var ctx = root(names);
      return ctx->resolve(nameOf(instance));
    } catch (const CORBA::Exception&) {
      return CORBA::Object::_nil();
    }
  }

  bool refersTo(const NameServer& names, const std::string& instance, CORBA::Object_ptr expected) {
    CORBA::Object_var current = bound(names, instance);
    return !CORBA::is_nil(current) && current->_is_equivalent(expected);
  }

  // Waits (ten seconds at most, fifty times a check interval) until the name refers to `expected`.
  bool eventuallyRefersTo(const NameServer& names, const std::string& instance, CORBA::Object_ptr expected) {
    for (int i = 0; i < 200; ++i) {
      if (refersTo(names, instance, expected)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  TempDir dir;
  int started = 0;
  CORBA::ORB_ptr orb = atlas::runtime_test::clientOrb();
};

struct Disturbance {
  const char* what;
  bool serverUpAtStart;
  std::vector<std::string> options;
  // Done once the probe runs; the probe's name must come back afterwards.
  std::function<void(NameServer&, CosNaming::NamingContext_ptr root)> act;
  // What the probe prints when it has bound its name again.
  std::string message;
};

TEST_F(NamingUpdate, NamesComeBackAfterWhatHappensToTheNameServer) {
  const CosNaming::Name name = nameOf("update_probe");
  const Disturbance cases[] = {
      {"the name server crashes and restarts empty", true, {},
       [](NameServer& server, CosNaming::NamingContext_ptr) {
         server.kill();
         server.start();
       },
       "bound " + hostName()},
      {"the name server comes up after the component", false, {},
       [](NameServer& server, CosNaming::NamingContext_ptr) { server.start(); }, " answers: bound "},
      {"the name is unbound by hand", true, {},
       [&](NameServer&, CosNaming::NamingContext_ptr root) { root->unbind(name); }, " had lost "},
      {"another object takes the name, and naming.update.rebind is YES", true, {"-o", "naming.update.rebind:YES"},
       [&](NameServer&, CosNaming::NamingContext_ptr root) { root->rebind(name, root); },
       "referred to another object; bound to this component again"},
  };
  for (const Disturbance& c : cases) {
    SCOPED_TRACE(c.what);
    NameServer names(c.serverUpAtStart);
    auto probe = startProbe(names, "update_probe", c.options);
    CORBA::Object_var self = referenceOf("update_probe");
    if (c.serverUpAtStart) {
      ASSERT_TRUE(refersTo(names, "update_probe", self));
    } else {
      const std::string line = "update_probe: no name server answers (tried " + names.address() + "); its reference: ";
      const std::string output = probe->output();
      const size_t at = output.find(line);
      ASSERT_NE(at, std::string::npos) << output;
      const std::string printed = output.substr(at + line.size(), output.find('\n', at) - at - line.size());
      CORBA::Object_var reached = orb->string_to_object(printed.c_str());
      EXPECT_TRUE(reached->_is_equivalent(self)) << "the printed reference is the one in the file";
      RTC::RTObject_var rtc = RTC::RTObject::_narrow(reached);
      ASSERT_FALSE(CORBA::is_nil(rtc));
      RTC::ComponentProfile_var profile = rtc->get_component_profile();
      EXPECT_STREQ(profile->instance_name.in(), "update_probe");
    }
    {
      CosNaming::NamingContext_var ctx = c.serverUpAtStart ? root(names) : CosNaming::NamingContext::_nil();
      c.act(names, ctx);
    }
    EXPECT_TRUE(eventuallyRefersTo(names, "update_probe", self)) << probe->output();
    EXPECT_NE(probe->output().find(c.message), std::string::npos) << probe->output();
    probe->signal(SIGINT);
    EXPECT_EQ(probe->wait(), 0) << probe->output();
    CORBA::Object_var after = bound(names, "update_probe");
    EXPECT_TRUE(CORBA::is_nil(after)) << "unbound at exit";
  }
}

TEST_F(NamingUpdate, AnExitingComponentLeavesANameTakenByAnotherAlone) {
  NameServer names;
  auto first = startProbe(names, "shared_probe");
  CORBA::Object_var firstRef = referenceOf("shared_probe");
  ASSERT_TRUE(refersTo(names, "shared_probe", firstRef));
  // The second process of that name takes it over at its start, and says so.
  auto second = startProbe(names, "shared_probe");
  CORBA::Object_var secondRef = referenceOf("shared_probe");
  ASSERT_FALSE(firstRef->_is_equivalent(secondRef));
  ASSERT_TRUE(refersTo(names, "shared_probe", secondRef));
  EXPECT_NE(second->output().find("referred to another object; it now refers to this component"), std::string::npos)
      << second->output();

  first->signal(SIGINT);
  EXPECT_EQ(first->wait(), 0) << first->output();
  EXPECT_TRUE(refersTo(names, "shared_probe", secondRef)) << "the first unbound the second's name";
  CORBA::Object_var stillSecond = referenceOf("shared_probe");
  EXPECT_TRUE(stillSecond->_is_equivalent(secondRef)) << "the first removed the second's reference file";
  second->signal(SIGINT);
  EXPECT_EQ(second->wait(), 0) << second->output();
  CORBA::Object_var after = bound(names, "shared_probe");
  EXPECT_TRUE(CORBA::is_nil(after));
}

}  // namespace
