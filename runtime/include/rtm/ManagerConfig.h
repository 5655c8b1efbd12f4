// The manager's command line and configuration: which options it takes, which keys it
// knows with their defaults, and the ORB arguments they give.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "coil/Properties.h"

namespace RTC {

struct ManagerArguments {
  std::string configFile;   // -f
  bool ignoreMissing = false;  // -i
  std::vector<std::pair<std::string, std::string>> overrides;  // -o key:value, in order
  std::string port;         // -p
  bool help = false;        // -h
  std::vector<std::string> orbArgs;  // -ORB<option> <value>
  std::string error;        // non-empty when the command line is unusable
};

// How the manager keeps its names bound: "naming.update.enable", "naming.update.interval"
// (seconds between checks of every name server) and "naming.update.rebind" (also take back a
// name that another object has taken).
struct NamingUpdateSettings {
  bool enable = true;
  double interval = 10.0;
  bool rebind = false;
};

ManagerArguments parseManagerArguments(int argc, char** argv);
const char* managerUsage();
// The known keys with their defaults (as defaults, so that an explicit setting is told apart).
coil::Properties managerDefaults();
// Defaults, then the configuration file (-f, else RTC_MANAGER_CONFIG, else ./rtc.conf when
// present), then -p, then the -o overrides. False with a message when a named file cannot be read.
bool loadManagerConfig(const ManagerArguments& args, coil::Properties& config, std::string& error);
// The naming.update keys of `config`; an interval that is not a number of seconds of at
// least kMinNamingUpdateInterval gives a `warning` and the nearest usable value.
constexpr double kMinNamingUpdateInterval = 0.1;
NamingUpdateSettings namingUpdateSettings(const coil::Properties& config, std::string& warning);
// The raised message size limit, the endpoints of "corba.endpoints"/"corba.endpoint", the
// words of "corba.args", then the command line's own -ORB options (later ones win).
std::vector<std::string> orbArguments(const coil::Properties& config, const std::vector<std::string>& cmdline_orb_args);

}  // namespace RTC
