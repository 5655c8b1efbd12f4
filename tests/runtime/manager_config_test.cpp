/*
 * Turns command lines, configuration files, an environment variable and component profiles into
 * settings, and checks which source wins when several give the same key. Arguments are parsed
 * first, then loaded into one set of properties, from which the ORB's options and the naming
 * update settings are derived. A component's own properties are layered from its profile, the
 * manager's properties and its creation arguments, and such properties also fill in the name
 * formats. Bad input is reported through return values and message strings, which the tests mostly
 * compare word for word.
 */
#include "rtm/ManagerConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "rtm/ComponentLayers.h"
#include "rtm/NameFormat.h"
#include "test_support.h"

namespace {

using atlas::runtime_test::TempDir;

// Adds the program name as argv[0], so tests list only the options. The argv strings are gone when
// this returns, so the result must hold copies and no pointers into them.
RTC::ManagerArguments parse(std::vector<std::string> words) {
  words.insert(words.begin(), "comp");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  return RTC::parseManagerArguments(static_cast<int>(argv.size()), argv.data());
}

struct BadLine {
  std::vector<std::string> words;
  const char* error;
};

// Covers a value missing at the end of the line, an override without a colon, a port with trailing
// letters, a port above 65535 and an unknown option.
TEST(ManagerArguments, RefusesMalformedCommandLines) {
  const BadLine cases[] = {
      {{"-f"}, "option -f needs a value"},
      {{"-o", "novalue"}, "-o novalue: expected KEY:VALUE"},
      {{"-p", "80x"}, "-p 80x: not a port number"},
      {{"-p", "70000"}, "-p 70000: not a port number"},
      {{"-x"}, "unknown option -x"},
  };
  for (const BadLine& c : cases) EXPECT_EQ(parse(c.words).error, c.error);
}

TEST(ManagerConfig, FileThenPortThenOverridesWithOrbOptionsPassedOn) {
  TempDir dir;
  const std::string file = dir.write("rtc.conf",
                                     "corba.nameservers: 10.0.0.1:2809\n"
                                     "exec_cxt.periodic.rate: 20\n"
                                     "naming.formats: %n.rtc\n");
  // The rate is given in the file and again with -o, so 50 has to replace 20. ORB options come in
  // two ways, directly on the command line and through corba.args.
  const RTC::ManagerArguments args = parse({"-f", file, "-p", "3456", "-o", "exec_cxt.periodic.rate:50",
                                            "-ORBtraceLevel", "5", "-o", "corba.args:-ORBfoo bar"});
  ASSERT_EQ(args.error, "");
  coil::Properties config;
  std::string error;
  ASSERT_TRUE(RTC::loadManagerConfig(args, config, error)) << error;
  EXPECT_EQ(config.getProperty("corba.nameservers"), "10.0.0.1:2809");
  EXPECT_EQ(config.getProperty("exec_cxt.periodic.rate"), "50");
  // Neither the file nor the command line sets these two keys; the values are the built-in
  // defaults.
  EXPECT_EQ(config.getProperty("naming.enable"), "YES");
  EXPECT_EQ(config.getProperty("manager.shutdown_on_nortcs"), "YES");
  // The order is fixed: the message size, the endpoint made from -p with its host left empty, the
  // words of corba.args split at the space, and last the ORB options from the command line.
  EXPECT_EQ(RTC::orbArguments(config, args.orbArgs),
            (std::vector<std::string>{"-ORBgiopMaxMsgSize", "2097152000", "-ORBendPoint", "giop:tcp::3456",
                                      "-ORBfoo", "bar", "-ORBtraceLevel", "5"}));
}

// `warning` is empty when the interval can be used as given.
struct NamingUpdateCase {
  std::vector<std::string> words;
  bool enable;
  double interval;
  bool rebind;
  const char* warning;
};

// Text and negative numbers fall back to the default of 10 s, while a positive interval that is
// too short is raised to the minimum: 0.001 becomes 0.1. The other two settings are not affected
// by a bad interval.
TEST(ManagerConfig, NamingUpdateKeysWithUnusableIntervalsNamed) {
  const NamingUpdateCase cases[] = {
      {{}, true, 10.0, false, ""},
      {{"-o", "naming.update.enable:NO", "-o", "naming.update.rebind:YES", "-o", "naming.update.interval:1.5"},
       false, 1.5, true, ""},
      {{"-o", "naming.update.interval:soon"}, true, 10.0, false,
       "naming.update.interval: \"soon\" is not a number of seconds; checking every 10 s"},
      {{"-o", "naming.update.interval:-1"}, true, 10.0, false,
       "naming.update.interval: \"-1\" is not a number of seconds; checking every 10 s"},
      {{"-o", "naming.update.interval:0.001"}, true, 0.1, false,
       "naming.update.interval: 0.001 s is too short; checking every 0.1 s"},
  };
  for (const NamingUpdateCase& c : cases) {
    coil::Properties config;
    std::string error;
    ASSERT_TRUE(RTC::loadManagerConfig(parse(c.words), config, error)) << error;
    std::string warning;
    const RTC::NamingUpdateSettings settings = RTC::namingUpdateSettings(config, warning);
    EXPECT_EQ(settings.enable, c.enable);
    EXPECT_EQ(settings.interval, c.interval);
    EXPECT_EQ(settings.rebind, c.rebind);
    EXPECT_EQ(warning, c.warning);
  }
}

// A file named with -f has to be readable. With -i the same missing file is passed over and
// loading succeeds.
TEST(ManagerConfig, MissingNamedFileIsAnErrorUnlessIgnored) {
  coil::Properties config;
  std::string error;
  EXPECT_FALSE(RTC::loadManagerConfig(parse({"-f", "/nonexistent/rtc.conf"}), config, error));
  EXPECT_EQ(error, "configuration file /nonexistent/rtc.conf cannot be read");
  error.clear();
  EXPECT_TRUE(RTC::loadManagerConfig(parse({"-i", "-f", "/nonexistent/rtc.conf"}), config, error));
}

TEST(ManagerConfig, EnvironmentNamesTheFileWithoutDashF) {
  TempDir dir;
  const std::string file = dir.write("env.conf", "manager.name: from-env\n");
  setenv("RTC_MANAGER_CONFIG", file.c_str(), 1);
  coil::Properties config;
  std::string error;
  // An EXPECT and not an ASSERT, so that a failure still reaches unsetenv() and the variable
  // cannot leak into other tests that load without -f.
  EXPECT_TRUE(RTC::loadManagerConfig(parse({}), config, error));
  unsetenv("RTC_MANAGER_CONFIG");
  EXPECT_EQ(config.getProperty("manager.name"), "from-env");
}

// Each key shows one step of the order: the type's file beats both the profile and the manager's
// general value for a, the type's own key beats that file for b, and the instance's file and key
// supply c and d.
TEST(ComponentLayers, LaterLayersWinAndInstancesAreNumbered) {
  TempDir dir;
  const std::string typeFile = dir.write("type.conf", "conf.default.a: type-file\nconf.default.b: type-file\n");
  const std::string instFile = dir.write("inst.conf", "conf.default.c: inst-file\n");
  // Names and values alternate, and an empty string ends the table.
  const char* const profileTable[] = {"implementation_id", "Probe", "type_name", "Probe", "category", "Test",
                                      "conf.default.a", "profile", "exec_cxt.periodic.rate", "5", ""};
  const coil::Properties profile(profileTable);
  coil::Properties manager = RTC::managerDefaults();
  manager.setProperty("conf.default.a", "manager");
  manager.setProperty("Test.Probe.config_file", typeFile);
  manager.setProperty("Test.Probe.conf.default.b", "type-key");
  // Instance settings are found by category and full instance name, so the number 7 passed below
  // is what makes this block apply.
  manager.setProperty("Test.Probe7.config_file", instFile);
  manager.setProperty("Test.Probe7.conf.default.d", "inst-key");
  manager.setProperty("Test.named.conf.default.d", "named-key");

  coil::Properties out;
  std::string error;
  ASSERT_TRUE(RTC::layerComponentProperties(profile, manager, coil::Properties(), 7, out, error)) << error;
  EXPECT_EQ(out.getProperty("instance_name"), "Probe7");
  EXPECT_EQ(out.getProperty("conf.default.a"), "type-file");
  EXPECT_EQ(out.getProperty("conf.default.b"), "type-key");
  EXPECT_EQ(out.getProperty("conf.default.c"), "inst-file");
  EXPECT_EQ(out.getProperty("conf.default.d"), "inst-key");
  // The manager's built-in rate is only a default; the profile's own value stays.
  EXPECT_EQ(out.getProperty("exec_cxt.periodic.rate"), "5");

  coil::Properties args;
  std::string id;
  ASSERT_TRUE(RTC::parseComponentArguments("Probe?instance_name=named&conf.default.a=arg", id, args));
  EXPECT_EQ(id, "Probe");
  // The name from the arguments replaces the numbered one, so 8 goes unused and the keys under
  // Test.named apply. For a the argument still loses to the type's file: arguments rank below it.
  ASSERT_TRUE(RTC::layerComponentProperties(profile, manager, args, 8, out, error)) << error;
  EXPECT_EQ(out.getProperty("instance_name"), "named");
  EXPECT_EQ(out.getProperty("conf.default.a"), "type-file");
  EXPECT_EQ(out.getProperty("conf.default.d"), "named-key");

  // A config_file that is named but missing fails the whole layering; it is not skipped.
  manager.setProperty("Test.Probe.config_file", dir.path() + "/missing.conf");
  EXPECT_FALSE(RTC::layerComponentProperties(profile, manager, coil::Properties(), 0, out, error));
  EXPECT_FALSE(RTC::parseComponentArguments("Probe?novalue", id, args));
}

TEST(NameFormat, ExpandsAndSplitsNamingPaths) {
  coil::Properties props;
  props.setProperty("instance_name", "Probe0");
  props.setProperty("type_name", "Probe");
  props.setProperty("category", "Test");
  EXPECT_EQ(RTC::formatName("%c/%t/%n.rtc", props), "Test/Probe/Probe0.rtc");
  // A doubled percent sign stands for a single one.
  EXPECT_EQ(RTC::formatName("100%%", props), "100%");
  // The kind is what follows the last dot of each part, so a host name with dots stays whole:
  // "host.name.host_cxt" splits into "host.name" and "host_cxt".
  const auto parts = RTC::splitNamePath("host.name.host_cxt/Probe0.rtc");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], (std::pair<std::string, std::string>{"host.name", "host_cxt"}));
  EXPECT_EQ(parts[1], (std::pair<std::string, std::string>{"Probe0", "rtc"}));
}

}  // namespace
