// Components in their own processes, reached only through a real omniNames and the standard
// RTC/SDO interfaces, as RTC tools reach them: naming, state changes, configuration, exit,
// SIGINT, and the connection of a provider port with a consumer port.
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "probe.hh"
#include "rtm/NVUtil.h"
#include "rtm/RTC.h"
#include "rtm/RtcDirectory.h"
#include "test_support.h"

namespace {

using atlas::runtime_test::ChildProcess;
using atlas::runtime_test::NameServer;
using atlas::runtime_test::TempDir;

// The buffer is zeroed and its last byte held back, so the text stays terminated even if the name
// is cut short.
std::string hostName() {
  char buffer[256] = {0};
  gethostname(buffer, sizeof(buffer) - 1);
  return buffer;
}

// Each test gets its own name server and folder, so an empty listing at the end speaks for that
// test's components alone. The child processes are locals of the test body and therefore end
// before the name server stops and the folder is removed.
class Remote : public ::testing::Test {
 protected:
  // Returns once the child has printed its ready line, or has ended without it. The check is an
  // EXPECT because ASSERT can't be used in a function that returns a value.
  std::unique_ptr<ChildProcess> startComponent(const std::string& instance, const std::string& name_server) {
    std::vector<std::string> args = atlas::runtime_test::componentOptions(name_server);
    args.insert(args.end(), {"-o", "probe.instance_name:" + instance});
    auto child = std::make_unique<ChildProcess>(PROBE_COMPONENT, args, dir.path() + "/" + instance + ".out");
    EXPECT_TRUE(child->waitForOutput("ready " + instance)) << child->output();
    return child;
  }

  // Compares the full path, for example "myhost.host_cxt/provider.rtc" for the instance "provider"
  // on the host "myhost". The caller owns the result, which is nil if no entry matches.
  RTC::RTObject_ptr find(const std::string& instance) {
    for (const RTC::DirectoryEntry& e : RTC::listComponents(orb, names.address())) {
      if (e.path == hostName() + ".host_cxt/" + instance + ".rtc") return RTC::RTObject::_narrow(e.object);
    }
    return RTC::RTObject::_nil();
  }

  static RTC::PortService_ptr port(RTC::RTObject_ptr rtc, const std::string& name) {
    RTC::PortServiceList_var ports = rtc->get_ports();
    for (CORBA::ULong i = 0; i < ports->length(); ++i) {
      RTC::PortProfile_var profile = ports[i]->get_port_profile();
      const std::string full = profile->name.in();
      // Drops the part up to the first dot, so "provider.service" matches "service". Without a
      // dot, find() gives npos, npos + 1 wraps to 0 and the whole name is compared.
      if (full.substr(full.find('.') + 1) == name) return RTC::PortService::_duplicate(ports[i]);
    }
    return RTC::PortService::_nil();
  }

  // The component's Probe object, as its "service" port publishes it to a connection.
  RuntimeTest::Probe_ptr probeOf(RTC::RTObject_ptr rtc) {
    // Connects the provider port alone: connect() fills in the profile's properties, and the
    // object reference is read from there as text. The connection isn't taken down afterwards, so
    // the port may go on listing it.
    RTC::PortService_var service = port(rtc, "service");
    RTC::ConnectorProfile profile;
    profile.name = "probe";
    profile.connector_id = "";
    profile.ports.length(1);
    profile.ports[0] = RTC::PortService::_duplicate(service);
    NVUtil::appendString(profile.properties, "port.port_type", "CorbaPort");
    EXPECT_EQ(service->connect(profile), RTC::RTC_OK);
    std::string ior;
    EXPECT_TRUE(NVUtil::findString(profile.properties, "port.RuntimeTest::Probe.probe", ior));
    CORBA::Object_var obj = orb->string_to_object(ior.c_str());
    return RuntimeTest::Probe::_narrow(obj);
  }

  // Storing values and activating the set are two steps: between them the active set is expected
  // to be unavailable. A failed ASSERT leaves only this helper, and the calling test goes on.
  static void setConfiguration(RTC::RTObject_ptr rtc, const char* param, const char* value) {
    SDOPackage::Configuration_var config = rtc->get_configuration();
    SDOPackage::ConfigurationSet set;
    set.id = "default";
    set.description = "";
    NVUtil::appendString(set.configuration_data, param, value);
    ASSERT_TRUE(config->set_configuration_set_values(set));
    EXPECT_THROW(config->get_active_configuration_set(), SDOPackage::NotAvailable);
    ASSERT_TRUE(config->activate_configuration_set("default"));
  }

  TempDir dir;
  NameServer names;
  // Borrowed from the static in clientOrb(), so it must not be released here.
  CORBA::ORB_ptr orb = atlas::runtime_test::clientOrb();
};

TEST_F(Remote, ToolsFindAndDriveAComponent) {
  auto child = startComponent("remote_probe", names.address());
  RTC::RTObject_var rtc = find("remote_probe");
  ASSERT_FALSE(CORBA::is_nil(rtc));
  EXPECT_TRUE(rtc->_is_a("IDL:openrtm.aist.go.jp/OpenRTM/DataFlowComponent:1.0"));
  RTC::ComponentProfile_var profile = rtc->get_component_profile();
  EXPECT_STREQ(profile->instance_name.in(), "remote_probe");
  std::string bound;
  EXPECT_TRUE(NVUtil::findString(profile->properties, "naming.names", bound));
  EXPECT_EQ(bound, hostName() + ".host_cxt/remote_probe.rtc");

  RTC::ExecutionContextList_var owned = rtc->get_owned_contexts();
  ASSERT_EQ(owned->length(), 1u);
  RTC::ExecutionContextService_var ec = RTC::ExecutionContextService::_narrow(owned[0]);
  ASSERT_FALSE(CORBA::is_nil(ec));
  RTC::ExecutionContextProfile_var ecProfile = ec->get_profile();
  EXPECT_EQ(ecProfile->kind, RTC::PERIODIC);
  // The rate comes from the exec_cxt.periodic.rate option in componentOptions().
  EXPECT_DOUBLE_EQ(ecProfile->rate, 200.0);
  EXPECT_TRUE(ecProfile->owner->_is_equivalent(rtc));
  EXPECT_EQ(rtc->get_context_handle(ec), 0);

  RuntimeTest::Probe_var probe = probeOf(rtc);
  ASSERT_FALSE(CORBA::is_nil(probe));
  CORBA::String_var text = probe->value("text");
  EXPECT_STREQ(text.in(), "hello");

  setConfiguration(rtc, "text", "set remotely");
  EXPECT_EQ(ec->activate_component(rtc), RTC::RTC_OK);
  EXPECT_EQ(ec->get_component_state(rtc), RTC::ACTIVE_STATE);
  text = probe->value("text");
  EXPECT_STREQ(text.in(), "set remotely");
  EXPECT_EQ(ec->deactivate_component(rtc), RTC::RTC_OK);

  // The probe's record() answers RTC_ERROR for the callback named here, which turns the next
  // activation into an error state.
  setConfiguration(rtc, "fail", "onActivated");
  EXPECT_EQ(ec->activate_component(rtc), RTC::PRECONDITION_NOT_MET);
  EXPECT_EQ(ec->get_component_state(rtc), RTC::ERROR_STATE);
  setConfiguration(rtc, "fail", "");
  // A reset leads back to the inactive state; the component would have to be activated again to
  // run.
  EXPECT_EQ(ec->reset_component(rtc), RTC::RTC_OK);
  EXPECT_EQ(ec->get_component_state(rtc), RTC::INACTIVE_STATE);

  EXPECT_EQ(rtc->exit(), RTC::RTC_OK);
  // Waits before reading the output and the listing, so that both show the finished shutdown.
  EXPECT_EQ(child->wait(), 0);
  EXPECT_NE(child->output().find("finalized remote_probe"), std::string::npos);
  EXPECT_TRUE(RTC::listComponents(orb, names.address()).empty());
}

TEST_F(Remote, SigintShutsDownCleanly) {
  auto child = startComponent("sigint_probe", names.address());
  RTC::RTObject_var rtc = find("sigint_probe");
  ASSERT_FALSE(CORBA::is_nil(rtc));
  RTC::ExecutionContextList_var owned = rtc->get_owned_contexts();
  // Activated first, so that the signal meets a running component and not an idle one.
  ASSERT_EQ(owned[0]->activate_component(rtc), RTC::RTC_OK);
  child->signal(SIGINT);
  // Death by the signal itself would give 128 + 2 = 130 here; 0 shows that the process returned
  // from main.
  EXPECT_EQ(child->wait(), 0);
  const std::string output = child->output();
  EXPECT_NE(output.find("finalized sigint_probe"), std::string::npos) << output;
  EXPECT_NE(output.find("stopped"), std::string::npos) << output;
  EXPECT_TRUE(RTC::listComponents(orb, names.address()).empty());
}

TEST_F(Remote, SilentNameServerGivesOneWarning) {
  // No server is started on this port, so the component finds nobody to register with.
  const std::string nowhere = "127.0.0.1:" + std::to_string(atlas::runtime_test::freeLoopbackPort());
  auto child = startComponent("lonely_probe", nowhere);
  const std::string output = child->output();
  const std::string warning = "warning: name server " + nowhere + " does not answer";
  ASSERT_NE(output.find(warning), std::string::npos) << output;
  // The second search starts one character after the first match, so it can only find a
  // repetition.
  EXPECT_EQ(output.find(warning, output.find(warning) + 1), std::string::npos) << output;
  EXPECT_TRUE(child->running());
}

TEST_F(Remote, ConnectHandsTheProviderToTheConsumer) {
  auto provider = startComponent("provider", names.address());
  auto consumer = startComponent("consumer", names.address());
  RTC::RTObject_var providerRtc = find("provider");
  RTC::RTObject_var consumerRtc = find("consumer");
  ASSERT_FALSE(CORBA::is_nil(providerRtc) || CORBA::is_nil(consumerRtc));
  RTC::PortService_var service = port(providerRtc, "service");
  RTC::PortService_var client = port(consumerRtc, "client");
  // Asks the consumer's own "service" port. Calling probeOf on the provider could leave a further
  // connector there and upset the count of 1 expected below.
  RuntimeTest::Probe_var consumerProbe = probeOf(consumerRtc);
  CORBA::String_var peer = consumerProbe->peerName();
  EXPECT_STREQ(peer.in(), "");

  // As a tool builds it: the consumer first, connect called on the first port.
  RTC::ConnectorProfile profile;
  profile.name = "clientservice";
  profile.connector_id = "";
  profile.ports.length(2);
  profile.ports[0] = RTC::PortService::_duplicate(client);
  profile.ports[1] = RTC::PortService::_duplicate(service);
  NVUtil::appendString(profile.properties, "port.port_type", "CorbaPort");
  // Copied before connect() fills in the identifier, so the second attempt is a fresh request for
  // the same two ports, which has to be refused.
  RTC::ConnectorProfile again = profile;
  ASSERT_EQ(client->connect(profile), RTC::RTC_OK);
  const std::string id = profile.connector_id.in();
  EXPECT_FALSE(id.empty());
  std::string newStyle;
  std::string oldStyle;
  EXPECT_TRUE(NVUtil::findString(profile.properties, "provider.port.service.provided.RuntimeTest::Probe.probe", newStyle));
  EXPECT_TRUE(NVUtil::findString(profile.properties, "port.RuntimeTest::Probe.probe", oldStyle));
  // "IOR:" is the prefix of a CORBA object reference in text form; both property names must carry
  // the same reference.
  EXPECT_EQ(newStyle.rfind("IOR:", 0), 0u);
  EXPECT_EQ(newStyle, oldStyle);

  peer = consumerProbe->peerName();
  // The answer passes through both processes: the consumer calls name() on the provider it was
  // handed.
  EXPECT_STREQ(peer.in(), "provider");
  RTC::ConnectorProfileList_var atProvider = service->get_connector_profiles();
  ASSERT_EQ(atProvider->length(), 1u);
  EXPECT_EQ(std::string(atProvider[0].connector_id.in()), id);
  EXPECT_EQ(client->connect(again), RTC::PRECONDITION_NOT_MET);

  // Disconnected at the provider although the connection was made at the consumer: either end must
  // clear both, and the consumer must drop its reference.
  EXPECT_EQ(service->disconnect(id.c_str()), RTC::RTC_OK);
  peer = consumerProbe->peerName();
  EXPECT_STREQ(peer.in(), "");
  RTC::ConnectorProfileList_var atClient = client->get_connector_profiles();
  atProvider = service->get_connector_profiles();
  EXPECT_EQ(atClient->length(), 0u);
  EXPECT_EQ(atProvider->length(), 0u);
}

}  // namespace
