// Components in this process: creation and instance names, the lifecycle state machine and
// the thread of every callback, configuration changes applied on the context's thread,
// preactivation and exit.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <chrono>
#include <map>
#include <thread>

#include "probe_component.h"
#include "rtm/NVUtil.h"
#include "rtm/PeriodicExecutionContext.h"
#include "test_support.h"

namespace {

using atlas::runtime_test::CallbackEvent;
using atlas::runtime_test::RuntimeProbe;

// Drops the thread ids and keeps the logged order, so that a whole run of callbacks can be
// compared with one list.
std::vector<std::string> names(const std::vector<CallbackEvent>& events) {
  std::vector<std::string> out;
  for (const CallbackEvent& e : events) out.push_back(e.name);
  return out;
}

// Leaves the manager without components: a test using it creates its own, or has them precreated
// by an option.
void moduleInit(RTC::Manager* manager) { atlas::runtime_test::RuntimeProbeInit(manager); }

// Creates the component inside the init procedure, so RuntimeProbe0 already exists when start()
// returns and can be preactivated by name.
void createFirstProbe(RTC::Manager* manager) {
  atlas::runtime_test::RuntimeProbeInit(manager);
  manager->createComponent("RuntimeProbe");
}

// Runs one manager per test in the test's own process. start() has to come first, since everything
// else works through the manager it sets. Instance numbering begins at 0 again in each test, which
// is why the names can be written out as RuntimeProbe0.
class Lifecycle : public ::testing::Test {
 protected:
  // Puts together a command line as main() would get it, with a test's own options after the
  // common ones, and brings the manager up to the point where the test can go on using it from
  // this thread.
  void start(RTC::Manager::ModuleInitProc init, std::vector<std::string> extra = {}) {
    std::vector<std::string> words = {"lifecycle_test"};
    for (const std::string& o : atlas::runtime_test::componentOptions("")) words.push_back(o);
    // By default the manager shuts down when its last component goes. The exit tests still ask the
    // manager for its components after that, so it has to stay.
    words.insert(words.end(), {"-o", "manager.shutdown_on_nortcs:NO"});
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, so no word may be added or changed from here
    // until init() has returned.
    for (std::string& w : words) argv.push_back(&w[0]);
    manager = RTC::Manager::init(static_cast<int>(argv.size()), argv.data());
    // Set before activation, so that what the procedure creates is there when the manager has
    // started.
    manager->setModuleInitProc(init);
    manager->activateManager();
    // With true the call returns instead of blocking, and the test thread carries on.
    manager->runManager(true);
  }
  void TearDown() override { RTC::Manager::terminate(); }

  // The string may carry settings after a question mark, as in "RuntimeProbe?instance_name=x". The
  // result is null if creation failed, since the cast passes null on. The manager owns the
  // component and deletes it after exit, so callers never do.
  RuntimeProbe* create(const char* args = "RuntimeProbe") {
    return dynamic_cast<RuntimeProbe*>(manager->createComponent(args));
  }

  // Waits until the probe has logged `name` after its latest transition.
  static void waitForEvent(RuntimeProbe& probe, const std::string& name) {
    while (names(probe.events()).back() != name) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Goes through the configuration interface that a remote tool would use. On return the value is
  // stored, but the probe's variable may still hold the old one: a test that depends on it has to
  // wait for value() or activate first. A failed ASSERT here leaves only this helper, not the
  // calling test.
  static void setParameter(RuntimeProbe& probe, const char* param, const char* value) {
    SDOPackage::Configuration_var config = probe.get_configuration();
    SDOPackage::ConfigurationSet set;
    set.id = "default";
    set.description = "";
    NVUtil::appendString(set.configuration_data, param, value);
    ASSERT_TRUE(config->set_configuration_set_values(set));
    ASSERT_TRUE(config->activate_configuration_set("default"));
  }

  RTC::Manager* manager = nullptr;
};

TEST_F(Lifecycle, InstancesAreNamedAndProfiled) {
  start(moduleInit);
  RuntimeProbe* first = create();
  RuntimeProbe* second = create();
  RuntimeProbe* named = create("RuntimeProbe?instance_name=probe_x&conf.default.text=from-args");
  ASSERT_TRUE(first && second && named);
  EXPECT_STREQ(first->getInstanceName(), "RuntimeProbe0");
  EXPECT_STREQ(second->getInstanceName(), "RuntimeProbe1");
  EXPECT_STREQ(named->getInstanceName(), "probe_x");
  EXPECT_EQ(named->value("text"), "from-args");
  // An unknown type and an instance name already in use both give null; a duplicate is not renamed
  // to make it fit.
  EXPECT_EQ(manager->createComponent("NoSuchType"), nullptr);
  EXPECT_EQ(manager->createComponent("RuntimeProbe?instance_name=probe_x"), nullptr);

  RTC::ComponentProfile_var profile = first->get_component_profile();
  EXPECT_STREQ(profile->instance_name.in(), "RuntimeProbe0");
  EXPECT_STREQ(profile->type_name.in(), "RuntimeProbe");
  EXPECT_STREQ(profile->category.in(), "Test");
  EXPECT_TRUE(CORBA::is_nil(profile->parent));
  ASSERT_EQ(profile->port_profiles.length(), 2u);
  EXPECT_STREQ(profile->port_profiles[0].name.in(), "RuntimeProbe0.service");
  std::string portType;
  EXPECT_TRUE(NVUtil::findString(profile->port_profiles[0].properties, "port.port_type", portType));
  EXPECT_EQ(portType, "CorbaPort");
  // The second port has a single interface, and it is REQUIRED: the probe calls that service and
  // does not provide it.
  ASSERT_EQ(profile->port_profiles[1].interfaces.length(), 1u);
  EXPECT_EQ(profile->port_profiles[1].interfaces[0].polarity, RTC::REQUIRED);
  std::string rate;
  EXPECT_TRUE(NVUtil::findString(profile->properties, "exec_cxt.periodic.rate", rate));
  EXPECT_EQ(rate, "200");

  RTC::ExecutionContextList_var owned = first->get_owned_contexts();
  ASSERT_EQ(owned->length(), 1u);
  // A component's own context has handle 0. For a context it takes no part in, the answer is -1
  // and is_alive is false, as the second probe's context shows below.
  EXPECT_EQ(first->get_context_handle(owned[0]), 0);
  EXPECT_TRUE(first->is_alive(owned[0]));
  RTC::ExecutionContextList_var others = second->get_owned_contexts();
  EXPECT_EQ(first->get_context_handle(others[0]), -1);
  EXPECT_FALSE(first->is_alive(others[0]));
}

TEST_F(Lifecycle, ProfileCarriesTheInheritedManagerKeysOnly) {
  // The first key is addressed to this instance by category and name, and should arrive without
  // that prefix as conf.default.text. The second is addressed to another instance and must not
  // show up at all.
  start(moduleInit, {"-o", "Test.RuntimeProbe0.conf.default.text:mine", "-o", "Test.other.conf.default.text:theirs",
                     "-o", "manager.instance_name:floor_manager"});
  RuntimeProbe* probe = create();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->value("text"), "mine");
  RTC::ComponentProfile_var profile = probe->get_component_profile();
  std::map<std::string, std::string> props;
  for (CORBA::ULong i = 0; i < profile->properties.length(); ++i) {
    // The extracted string still belongs to the profile, so the map keeps a copy of it.
    const char* value = "";
    profile->properties[i].value >>= value;
    props[profile->properties[i].name.in()] = value;
  }
  struct utsname os {};
  ASSERT_EQ(uname(&os), 0);
  const std::pair<std::string, std::string> expected[] = {{"manager.instance_name", "floor_manager"},
                                                          {"naming.type", "corba"},
                                                          {"corba.id", "omniORB"},
                                                          {"os.name", os.sysname},
                                                          {"os.arch", os.machine},
                                                          {"os.hostname", os.nodename},
                                                          {"os.release", os.release},
                                                          {"exec_cxt.periodic.rate", "200"},
                                                          {"conf.default.text", "mine"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(props[key], value) << key;
  // "127.0.0.1:" as configured, resolved to the port the ORB listens on.
  const std::string endpoint = props["corba.endpoints"];
  ASSERT_EQ(endpoint.rfind("127.0.0.1:", 0), 0u) << endpoint;
  EXPECT_GT(std::stoi(endpoint.substr(10)), 0) << endpoint;
  EXPECT_EQ(props["corba.endpoints_ipv4"], endpoint);
  // Looked up with count(), because props[key] would insert the missing key.
  for (const char* key :
       {"manager.shutdown_on_nortcs", "naming.update.interval", "corba.nameservers", "manager.components.preactivation",
        "Test.RuntimeProbe0.conf.default.text", "Test.other.conf.default.text"})
    EXPECT_EQ(props.count(key), 0u) << key;
}

TEST_F(Lifecycle, PrecreatedComponentsAreNamedConfiguredAndPreactivated) {
  // The space after the first comma and the unknown type in the middle are both part of the test:
  // neither may keep the entries around them from being created.
  const std::string precreate =
      "manager.components.precreate:RuntimeProbe, "
      "NoSuchType,RuntimeProbe?instance_name=first&conf.default.text=from-args";
  start(moduleInit, {"-o", precreate, "-o", "Test.RuntimeProbe0.conf.default.text:from-key", "-o",
                     "manager.components.preactivation:first,RuntimeProbe0"});
  ASSERT_EQ(manager->getComponents().size(), 2u) << "the unknown type is skipped";
  auto* first = dynamic_cast<RuntimeProbe*>(manager->getComponent("first"));
  // This is the first entry of the list. It has no name of its own and gets number 0.
  auto* second = dynamic_cast<RuntimeProbe*>(manager->getComponent("RuntimeProbe0"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->value("text"), "from-args");
  EXPECT_EQ(second->value("text"), "from-key");
  // The state is read without waiting, so preactivation has to be complete by the time start()
  // returns.
  for (RuntimeProbe* probe : {first, second})
    EXPECT_EQ(probe->getOwnedContext()->ownerState(), RTC::ACTIVE_STATE) << probe->getInstanceName();
}

TEST_F(Lifecycle, TransitionsRunOnTheContextThreadInOrder) {
  start(moduleInit);
  RuntimeProbe* probe = create();
  RuntimeProbe* other = create();
  ASSERT_TRUE(probe && other);
  RTC::ExecutionContext_var ec = probe->get_context(0);
  RTC::RTObject_var self = probe->getObjRef();
  RTC::RTObject_var stranger = other->getObjRef();

  // Its own context reports a new component as INACTIVE, while one that does not take part in the
  // context is reported as CREATED. Likewise a stranger is refused with BAD_PARAMETER, and a
  // participant in the wrong state with PRECONDITION_NOT_MET.
  EXPECT_EQ(ec->get_component_state(self), RTC::INACTIVE_STATE);
  EXPECT_EQ(ec->get_component_state(stranger), RTC::CREATED_STATE);
  EXPECT_EQ(ec->activate_component(stranger), RTC::BAD_PARAMETER);
  EXPECT_EQ(ec->deactivate_component(self), RTC::PRECONDITION_NOT_MET);
  EXPECT_EQ(ec->reset_component(self), RTC::PRECONDITION_NOT_MET);

  // The call returns only when the transition is done, so the state can be read at once even
  // though onActivated runs on another thread.
  EXPECT_EQ(ec->activate_component(self), RTC::RTC_OK);
  EXPECT_EQ(ec->get_component_state(self), RTC::ACTIVE_STATE);
  EXPECT_EQ(ec->activate_component(self), RTC::PRECONDITION_NOT_MET);
  // Without this wait the deactivation could come before the first cycle, and onExecute and
  // onStateUpdate would be missing from the list below.
  waitForEvent(*probe, "onStateUpdate");
  EXPECT_EQ(ec->deactivate_component(self), RTC::RTC_OK);
  EXPECT_EQ(ec->get_component_state(self), RTC::INACTIVE_STATE);

  const std::vector<CallbackEvent> events = probe->events();
  EXPECT_EQ(names(events), (std::vector<std::string>{"onInitialize", "onStartup", "onActivated", "onExecute",
                                                     "onStateUpdate", "onDeactivated"}));
  // The first two callbacks come from createComponent() and run on the thread that called it.
  // Event 2, onActivated, is the first on the context's thread and serves as the reference for the
  // rest.
  const std::thread::id here = std::this_thread::get_id();
  EXPECT_EQ(events[0].thread, here);
  EXPECT_EQ(events[1].thread, here);
  for (size_t i = 2; i < events.size(); ++i) {
    EXPECT_NE(events[i].thread, here) << events[i].name;
    EXPECT_EQ(events[i].thread, events[2].thread) << events[i].name;
  }
}

TEST_F(Lifecycle, FailuresLeadToErrorAndResetRecovers) {
  start(moduleInit);
  RuntimeProbe* probe = create();
  ASSERT_TRUE(probe);
  RTC::ExecutionContext_var ec = probe->get_context(0);
  RTC::RTObject_var self = probe->getObjRef();

  // The "fail" parameter names the callback that is to report an error.
  setParameter(*probe, "fail", "onActivated");
  // A failed onActivated is already known when the call returns: the caller gets an error and the
  // component is in ERROR, not back in INACTIVE.
  EXPECT_EQ(ec->activate_component(self), RTC::PRECONDITION_NOT_MET);
  EXPECT_EQ(ec->get_component_state(self), RTC::ERROR_STATE);
  waitForEvent(*probe, "onError");
  EXPECT_EQ(ec->reset_component(self), RTC::RTC_OK);
  EXPECT_EQ(ec->get_component_state(self), RTC::INACTIVE_STATE);

  setParameter(*probe, "fail", "onExecute");
  // Activation itself succeeds this time. The error comes from a later cycle on the context's
  // thread, so the state has to be polled.
  EXPECT_EQ(ec->activate_component(self), RTC::RTC_OK);
  while (ec->get_component_state(self) != RTC::ERROR_STATE) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  waitForEvent(*probe, "onError");

  // The new value reaches the variable after onError, so that reset itself fails.
  setParameter(*probe, "fail", "onReset");
  while (probe->value("fail") != "onReset") std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ec->reset_component(self), RTC::RTC_ERROR);
  EXPECT_EQ(ec->get_component_state(self), RTC::ERROR_STATE);
  waitForEvent(*probe, "onError");

  // The three failures leave different traces. A failed onActivated goes straight to onAborting, a
  // failed onExecute passes through onDeactivated first, and a failed onReset returns to onError
  // with no second onAborting.
  EXPECT_EQ(names(probe->events()),
            (std::vector<std::string>{"onInitialize", "onStartup", "onActivated", "onAborting", "onError", "onReset",
                                      "onActivated", "onExecute", "onDeactivated", "onAborting", "onError", "onReset",
                                      "onError"}));
}

TEST_F(Lifecycle, RemoteConfigurationReachesVariablesOnTheContextThread) {
  start(moduleInit);
  RuntimeProbe* probe = create();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->value("text"), "hello");
  EXPECT_EQ(probe->value("number"), "1.5");
  RTC::ExecutionContext_var ec = probe->get_context(0);
  RTC::RTObject_var self = probe->getObjRef();

  setParameter(*probe, "text", "changed text");
  // The new text is stored, but the inactive component's variable is untouched; it is converted on
  // the context's thread in time for onActivated to see it.
  EXPECT_EQ(probe->value("text"), "hello");
  ASSERT_EQ(ec->activate_component(self), RTC::RTC_OK);
  EXPECT_EQ(probe->textAtActivation(), "changed text");
  // The last event may be onActivated or one from a cycle already run. Either names the context's
  // thread.
  const std::thread::id contextThread = probe->events().back().thread;
  EXPECT_EQ(RuntimeProbe::lastConversionThread(), contextThread);

  // The counter is shared by all probes, so only its growth from here on says anything.
  const int before = RuntimeProbe::conversions();
  setParameter(*probe, "number", "2.25");
  while (probe->value("number") != "2.25") std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(RuntimeProbe::lastConversionThread(), contextThread);
  EXPECT_GT(RuntimeProbe::conversions(), before);

  // A value the converter refuses puts the bound default back, not the previous value.
  setParameter(*probe, "number", "abc");
  while (probe->value("number") != "1.5") std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Here the component comes from the init procedure and not from the precreate option;
// preactivation has to find it by name all the same.
TEST_F(Lifecycle, PreactivatedComponentStartsActive) {
  start(createFirstProbe, {"-o", "manager.components.preactivation:RuntimeProbe0"});
  RTC::RTObject_impl* probe = manager->getComponent("RuntimeProbe0");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->getOwnedContext()->ownerState(), RTC::ACTIVE_STATE);
}

TEST_F(Lifecycle, ExitFinalizesAndRemovesTheComponent) {
  start(createFirstProbe, {"-o", "manager.components.preactivation:RuntimeProbe0"});
  auto* probe = dynamic_cast<RuntimeProbe*>(manager->getComponent("RuntimeProbe0"));
  ASSERT_NE(probe, nullptr);
  // Makes sure a cycle has run, so that exit() meets a component at work and has to deactivate it
  // first.
  waitForEvent(*probe, "onStateUpdate");
  // Read before exit(), because the probe may be deleted as soon as that call is made. The count
  // runs on across tests, so it is compared with this value and not with zero.
  const int destroyedBefore = RuntimeProbe::destroyed();
  EXPECT_EQ(probe->exit(), RTC::RTC_OK);
  // The manager deletes the probe once it has exited: its events are read after that.
  while (RuntimeProbe::destroyed() == destroyedBefore) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(manager->getComponents().empty());
  const std::vector<std::string> events = names(RuntimeProbe::eventsOfLastDestroyed());
  // Guards the `end() - 3` below. Only the last three events are compared, as they are the ones
  // exit() causes.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"onDeactivated", "onFinalize", "onShutdown"}));
}

// Here exit() is called on the context's thread, the same one that has to run the deactivation. If
// it waited for that thread it would wait for itself, and the loop at the end would never finish.
TEST_F(Lifecycle, ExitFromItsOwnCallbackCompletes) {
  start(moduleInit);
  RuntimeProbe* probe = create();
  ASSERT_TRUE(probe);
  setParameter(*probe, "fail", "exit@onExecute");
  RTC::ExecutionContext_var ec = probe->get_context(0);
  RTC::RTObject_var self = probe->getObjRef();
  // From here on the manager may delete the probe at any moment, so the loop below asks the
  // manager and leaves `probe` alone.
  ASSERT_EQ(ec->activate_component(self), RTC::RTC_OK);
  while (!manager->getComponents().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace
