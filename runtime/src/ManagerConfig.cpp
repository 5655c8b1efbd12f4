/*
 * Turns command-line options, built-in defaults and an optional configuration file into the
 * settings a manager starts with. parseManagerArguments only collects what the user typed;
 * loadManagerConfig then layers defaults, file, port and overrides into one property set, each
 * layer replacing the keys of the one before. namingUpdateSettings and orbArguments read that
 * finished set, so they belong after loading. Problems are handed back as text in an error or
 * warning string, and nothing is printed here.
 */
#include "rtm/ManagerConfig.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "coil/stringutil.h"
#include "rtm/MessageSize.h"

namespace RTC {

namespace {

// Only the first colon separates, so a value may contain colons: "corba.endpoints::2810" gives the
// key "corba.endpoints" and the value ":2810". An empty value is accepted, an empty or blank key
// is not.
bool splitOverride(const std::string& text, std::pair<std::string, std::string>& kv) {
  const size_t pos = text.find(':');
  if (pos == std::string::npos || pos == 0) return false;
  kv.first = coil::trim(text.substr(0, pos));
  kv.second = coil::trim(text.substr(pos + 1));
  return !kv.first.empty();
}

bool readFile(const std::string& path, coil::Properties& config) {
  std::ifstream in(path);
  if (!in) return false;
  config.load(in);
  return true;
}

bool fileExists(const std::string& path) {
  std::ifstream in(path);
  return static_cast<bool>(in);
}

}  // namespace

const char* managerUsage() {
  return "Options:\n"
         "  -f FILE        configuration file (default: $RTC_MANAGER_CONFIG, then ./rtc.conf)\n"
         "  -i             a missing configuration file is not an error\n"
         "  -o KEY:VALUE   set a configuration key (repeatable, applied last)\n"
         "  -p PORT        listen on PORT\n"
         "  -h             show this help\n"
         "  -ORB<opt> VAL  passed to the ORB\n";
}

// Parsing stops at the first mistake with args.error set; fields filled before that point keep
// their values, so error has to be checked first.
ManagerArguments parseManagerArguments(int argc, char** argv) {
  ManagerArguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    const bool hasValue = i + 1 < argc && argv[i + 1] != nullptr;
    // The argument after an -ORB option is taken as its value even if it starts with a dash, so
    // "-ORBx -h" passes both on and shows no help.
    if (arg.rfind("-ORB", 0) == 0) {
      args.orbArgs.push_back(arg);
      if (hasValue) args.orbArgs.push_back(argv[++i]);
    } else if (arg == "-h") {
      args.help = true;
    } else if (arg == "-i") {
      args.ignoreMissing = true;
    } else if (arg == "-f" || arg == "-o" || arg == "-p") {
      if (!hasValue) {
        args.error = "option " + arg + " needs a value";
        return args;
      }
      const std::string value = argv[++i];
      if (arg == "-f") {
        args.configFile = value;
      } else if (arg == "-p") {
        int port = 0;
        // The digit test refuses forms such as "+2810" even where the conversion yields a number
        // in range. The text itself is stored, since it later becomes part of an endpoint string.
        if (!coil::stringTo(port, value.c_str()) || port <= 0 || port > 65535 ||
            value.find_first_not_of("0123456789") != std::string::npos) {
          args.error = "-p " + value + ": not a port number";
          return args;
        }
        args.port = value;
      } else {
        std::pair<std::string, std::string> kv;
        if (!splitOverride(value, kv)) {
          args.error = "-o " + value + ": expected KEY:VALUE";
          return args;
        }
        args.overrides.push_back(kv);
      }
    } else if (!arg.empty() && arg[0] == '-') {
      args.error = "unknown option " + arg;
      return args;
    }
  }
  return args;
}

coil::Properties managerDefaults() {
  static const char* const table[] = {
      "naming.enable", "YES",
      "naming.type", "corba",
      "naming.formats", "%h.host_cxt/%n.rtc",
      "naming.update.enable", "YES",
      "naming.update.interval", "10.0",
      "naming.update.rebind", "NO",
      "corba.nameservers", "localhost",
      "corba.endpoints", "",
      "corba.args", "",
      "exec_cxt.periodic.type", "PeriodicExecutionContext",
      "exec_cxt.periodic.rate", "1000",
      "exec_cxt.sync_transition", "YES",
      "exec_cxt.transition_timeout", "0.5",
      "manager.name", "manager",
      "manager.instance_name", "manager",
      "manager.components.precreate", "",
      "manager.components.naming_policy", "process_unique",
      "manager.components.preactivation", "",
      "manager.shutdown_on_nortcs", "YES",
      "",
  };
  return coil::Properties(table);
}

// With "-p 2810", corba.endpoints becomes ":2810" whatever the file says, yet "-o
// corba.endpoints:host:3000" still replaces it because overrides run last. Among repeated
// overrides of one key the last wins.
bool loadManagerConfig(const ManagerArguments& args, coil::Properties& config, std::string& error) {
  config = managerDefaults();
  std::string file = args.configFile;
  if (file.empty()) {
    const char* env = std::getenv("RTC_MANAGER_CONFIG");
    if (env != nullptr && env[0] != '\0') file = env;
  }
  // Only a file named by -f or the environment can be missing with an error; ./rtc.conf is looked
  // for first and silently skipped when absent.
  const bool named = !file.empty();
  if (!named && fileExists("rtc.conf")) file = "rtc.conf";
  if (!file.empty()) {
    if (readFile(file, config)) {
      config.setProperty("config_file", file);
    } else if (named && !args.ignoreMissing) {
      error = "configuration file " + file + " cannot be read";
      return false;
    }
  }
  if (!args.port.empty()) config.setProperty("corba.endpoints", ":" + args.port);
  for (const auto& kv : args.overrides) config.setProperty(kv.first, kv.second);
  return true;
}

NamingUpdateSettings namingUpdateSettings(const coil::Properties& config, std::string& warning) {
  NamingUpdateSettings settings;
  settings.enable = coil::toBool(config.getProperty("naming.update.enable"), settings.enable);
  settings.rebind = coil::toBool(config.getProperty("naming.update.rebind"), settings.rebind);
  const std::string text = config.getProperty("naming.update.interval");
  double interval = 0.0;
  // An empty interval keeps the default without a warning.
  if (text.empty()) return settings;
  // Writing !(interval > 0.0) instead of interval <= 0.0 also rejects NaN, for which every
  // ordering comparison is false.
  if (!coil::stringTo(interval, text.c_str()) || !(interval > 0.0) || interval > 1e6) {
    warning = "naming.update.interval: \"" + text + "\" is not a number of seconds; checking every " +
              std::to_string(static_cast<int>(settings.interval)) + " s";
  } else if (interval < kMinNamingUpdateInterval) {
    warning = "naming.update.interval: " + text + " s is too short; checking every 0.1 s";
    settings.interval = kMinNamingUpdateInterval;
  } else {
    settings.interval = interval;
  }
  return settings;
}

// Command-line ORB arguments go last, after those from corba.args. The latter are split at
// whitespace with no quoting, so one argument cannot contain a space.
std::vector<std::string> orbArguments(const coil::Properties& config, const std::vector<std::string>& cmdline_orb_args) {
  std::vector<std::string> args = {"-ORBgiopMaxMsgSize", kMaxMessageSize};
  std::vector<std::string> endpoints = coil::split(config.getProperty("corba.endpoints"), ",");
  for (const std::string& ep : coil::split(config.getProperty("corba.endpoint"), ",")) endpoints.push_back(ep);
  for (const std::string& ep : endpoints) {
    if (ep.empty()) continue;
    args.push_back("-ORBendPoint");
    // An endpoint without a "giop:" prefix is taken as TCP: ":2810" becomes "giop:tcp::2810",
    // while "giop:tcp:host:2810" passes unchanged.
    args.push_back(ep.rfind("giop:", 0) == 0 ? ep : "giop:tcp:" + ep);
  }
  std::istringstream words(config.getProperty("corba.args"));
  std::string word;
  while (words >> word) args.push_back(word);
  args.insert(args.end(), cmdline_orb_args.begin(), cmdline_orb_args.end());
  return args;
}

}  // namespace RTC
