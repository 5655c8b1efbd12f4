// `atlas component list|status|activate|deactivate|reset|exit|config [set KEY VALUE]`: drives
// RT-Components found in a name server (every "*.rtc" binding) or given by IOR, through the
// standard RTC/SDO interfaces only, so that it works against any RTC.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "rtm/NVUtil.h"
#include "rtm/RTC.h"
#include "tools/commands.h"
#include "tools/service_client.h"

namespace atlas {

namespace {

// Calls give up after this long rather than hang on a stuck peer.
constexpr int kCallTimeoutSeconds = 10;

// What the command line gave, shared by all the actions. An empty `ior` means the component is
// looked up in the name server. `args` holds the words after the action, which RunAction splits
// into a name and the rest.
struct ComponentOptions {
  std::string nameServer = "localhost:2809";
  std::string ior;
  std::string action;
  std::vector<std::string> args;
};

// A component to act on. `path` is for messages and output; `rtc` can be nil when the target comes
// from a name server listing, so check it before calling.
struct Target {
  std::string path;
  RTC::RTObject_var rtc;
};

// Returns string literals, so the result needs no freeing. A value outside the four known states
// becomes "Unknown".
const char* StateName(RTC::LifeCycleState state) {
  switch (state) {
    case RTC::CREATED_STATE:
      return "Created";
    case RTC::INACTIVE_STATE:
      return "Inactive";
    case RTC::ACTIVE_STATE:
      return "Active";
    case RTC::ERROR_STATE:
      return "Error";
    default:
      return "Unknown";
  }
}

// The components of the name server, those that are no RT-Component (or do not answer) nil.
std::vector<Target> TargetsFromNameServer(CORBA::ORB_ptr orb, const std::string& nameServer) {
  std::vector<Target> targets;
  for (const RTC::DirectoryEntry& entry : ComponentsIn(orb, nameServer)) {
    Target t;
    t.path = entry.path;
    // Narrowing may have to ask the remote object for its type and can therefore throw. Catching
    // it per entry keeps one dead binding from ending the whole listing.
    try {
      t.rtc = RTC::RTObject::_narrow(entry.object);
    } catch (const CORBA::Exception&) {
      t.rtc = RTC::RTObject::_nil();
    }
    targets.push_back(t);
  }
  return targets;
}

Target TargetFromIor(CORBA::ORB_ptr orb, const std::string& ior) {
  Target t;
  // An IOR is very long, so only its first 24 characters and "..." stand in for a path; one of 24
  // or fewer is kept whole.
  t.path = ior.size() > 24 ? ior.substr(0, 24) + "..." : ior;
  t.rtc = ComponentFromIor(orb, ior);
  return t;
}

// The one component named by `name`: its instance name, or its full naming path.
Target SelectTarget(CORBA::ORB_ptr orb, const ComponentOptions& options, const std::string& name) {
  // A given IOR settles the choice: `name` is ignored and no name server is contacted.
  if (!options.ior.empty()) return TargetFromIor(orb, options.ior);
  if (name.empty()) throw ClientError{kBadInput, "component " + options.action + ": name the component"};
  const std::vector<RTC::DirectoryEntry> entries = ComponentsIn(orb, options.nameServer);
  const int found = FindNamed(entries, name);
  // -1 means no match and must be ruled out before `found` is used as an index.
  if (found == -1) throw ClientError{kBadInput, "no component " + name + " in name server " + options.nameServer};
  Target t;
  t.path = entries[found].path;
  t.rtc = NarrowComponent(entries[found].object, t.path);
  return t;
}

// Uses the first owned context only, and throws when there is none. The list releases its
// references when this function returns, so the element is duplicated; the caller owns the result
// and should hold it in a _var.
RTC::ExecutionContext_ptr OwnedContext(RTC::RTObject_ptr rtc) {
  RTC::ExecutionContextList_var owned = rtc->get_owned_contexts();
  if (owned->length() == 0) throw ClientError{kRemoteFailure, "the component owns no execution context"};
  return RTC::ExecutionContext::_duplicate(owned[0]);
}

std::string StateOf(RTC::RTObject_ptr rtc) {
  RTC::ExecutionContext_var ec = OwnedContext(rtc);
  return StateName(ec->get_component_state(rtc));
}

// A component that fails is shown with the reason in place of its state, and the listing goes on
// and still returns 0. Errors from reading the name server or resolving the IOR are not caught
// here and end the command.
int ListComponents(CORBA::ORB_ptr orb, const ComponentOptions& options) {
  std::vector<Target> targets;
  if (options.ior.empty()) {
    targets = TargetsFromNameServer(orb, options.nameServer);
  } else {
    targets.push_back(TargetFromIor(orb, options.ior));
  }
  for (const Target& t : targets) {
    // This text stays when the reference is nil, as no state is then asked for.
    std::string state = "(not an RT-Component)";
    try {
      if (!CORBA::is_nil(t.rtc)) state = StateOf(t.rtc);
    } catch (const CORBA::Exception&) {
      state = "(not answering)";
    } catch (const ClientError& e) {
      state = "(" + e.message + ")";
    }
    std::cout << t.path << "  " << state << "\n";
  }
  return 0;
}

void PrintPort(const RTC::PortProfile& port) {
  // Stays "?" when the port's properties yield no text for its type.
  std::string type = "?";
  NVUtil::findString(port.properties, "port.port_type", type);
  std::cout << "port " << port.name.in() << " (" << type << ")";
  std::cout << ", " << port.connector_profiles.length() << " connection(s)\n";
  for (CORBA::ULong i = 0; i < port.interfaces.length(); ++i) {
    const RTC::PortInterfaceProfile& itf = port.interfaces[i];
    std::cout << "  " << (itf.polarity == RTC::PROVIDED ? "provided " : "required ") << itf.type_name.in() << " "
              << itf.instance_name.in() << "\n";
  }
}

// The profile and the context are fetched before anything is printed, so a component without a
// context gives an error and not half a report. The in() calls only lend their strings, which live
// as long as `profile`.
int PrintStatus(const Target& t) {
  RTC::ComponentProfile_var profile = t.rtc->get_component_profile();
  RTC::ExecutionContext_var ec = OwnedContext(t.rtc);
  std::cout << "instance_name: " << profile->instance_name.in() << "\n"
            << "type_name: " << profile->type_name.in() << "\n"
            << "description: " << profile->description.in() << "\n"
            << "version: " << profile->version.in() << "\n"
            << "vendor: " << profile->vendor.in() << "\n"
            << "category: " << profile->category.in() << "\n"
            << "state: " << StateName(ec->get_component_state(t.rtc)) << "\n"
            << "execution context: " << (ec->get_kind() == RTC::PERIODIC ? "periodic" : "not periodic") << ", "
            << ec->get_rate() << " Hz\n";
  for (CORBA::ULong i = 0; i < profile->port_profiles.length(); ++i) PrintPort(profile->port_profiles[i]);
  return 0;
}

// Carries out activate, deactivate or reset, the actions left once RunAction has dealt with the
// others. Any other word would match no line below and leave `rc` at RTC_OK.
int ChangeState(const Target& t, const std::string& action) {
  RTC::ExecutionContext_var ec = OwnedContext(t.rtc);
  RTC::ReturnCode_t rc = RTC::RTC_OK;
  try {
    if (action == "activate") rc = ec->activate_component(t.rtc);
    if (action == "deactivate") rc = ec->deactivate_component(t.rtc);
    if (action == "reset") rc = ec->reset_component(t.rtc);
  } catch (const CORBA::TIMEOUT&) {
    // Only this client gave up: the component carries on and may still complete the change.
    const std::string name = InstanceNameOf(t.path);
    throw ClientError{kRemoteFailure, action + " " + name + ": no reply within " + std::to_string(kCallTimeoutSeconds) +
                                          " s; the component may still be at it: check with 'atlas component status " +
                                          name + "'"};
  }
  // The component answered but refused. Its present state is added because that often explains the
  // refusal, such as a reset asked of a component that is not in the error state.
  if (rc != RTC::RTC_OK)
    throw ClientError{kRemoteFailure, action + " " + InstanceNameOf(t.path) + ": " + ReturnCodeName(rc) + " (state " +
                                          StateName(ec->get_component_state(t.rtc)) + ")"};
  // The state is asked for again, so the line shows what the component now reports, not what the
  // action aimed at.
  std::cout << InstanceNameOf(t.path) << ": " << StateName(ec->get_component_state(t.rtc)) << "\n";
  return 0;
}

// The output uses only the stored path, because the component may be gone once exit() has
// returned.
int ExitComponent(const Target& t) {
  const RTC::ReturnCode_t rc = t.rtc->exit();
  if (rc != RTC::RTC_OK) throw ClientError{kRemoteFailure, "exit: " + std::string(ReturnCodeName(rc))};
  std::cout << InstanceNameOf(t.path) << ": exited\n";
  return 0;
}

std::string ValueText(const CORBA::Any& value) {
  std::string text;
  return NVUtil::anyToString(value, text) ? text : "(not text)";
}

// Sets named "__...__" hold tool hints, not configuration; they are not shown.
bool HiddenSet(const std::string& id) {
  // The length test keeps the two pairs of underscores from overlapping: "___" starts and ends
  // with "__" but is not hidden, while "____" is.
  return id.size() >= 4 && id.compare(0, 2, "__") == 0 && id.compare(id.size() - 2, 2, "__") == 0;
}

int PrintConfiguration(SDOPackage::Configuration_ptr config) {
  SDOPackage::ConfigurationSetList_var sets = config->get_configuration_sets();
  // Stays empty when no set is active, so that no set with a nonempty id is marked below.
  std::string active;
  try {
    SDOPackage::ConfigurationSet_var set = config->get_active_configuration_set();
    active = set->id.in();
  } catch (const SDOPackage::NotAvailable&) {
    // No set is active until the next activation; none is marked.
  }
  for (CORBA::ULong i = 0; i < sets->length(); ++i) {
    const std::string id = sets[i].id.in();
    if (HiddenSet(id)) continue;
    std::cout << "set " << id << (id == active ? " (active)" : "") << "\n";
    for (CORBA::ULong j = 0; j < sets[i].configuration_data.length(); ++j)
      std::cout << "  " << sets[i].configuration_data[j].name.in() << ": "
                << ValueText(sets[i].configuration_data[j].value) << "\n";
  }
  return 0;
}

// Changes one parameter by reading the whole active set, replacing the value under `key` and
// sending the set back. Only the active set can be changed this way.
int SetParameter(SDOPackage::Configuration_ptr config, const std::string& key, const std::string& value) {
  SDOPackage::ConfigurationSet_var set;
  try {
    set = config->get_active_configuration_set();
  } catch (const SDOPackage::NotAvailable&) {
    throw ClientError{kRemoteFailure, "config set: the component has no active configuration set"};
  }
  bool found = false;
  for (CORBA::ULong i = 0; i < set->configuration_data.length(); ++i) {
    const std::string text = ValueText(set->configuration_data[i].value);
    if (key == set->configuration_data[i].name.in()) {
      // Inserting a const char* makes the Any keep its own copy, so it does not depend on `value`
      // afterwards.
      set->configuration_data[i].value <<= value.c_str();
      found = true;
    } else {
      set->configuration_data[i].value <<= text.c_str();
    }
  }
  // Checked before anything is sent, so a mistyped key leaves the component's configuration as it
  // was.
  if (!found) throw ClientError{kBadInput, "config set: " + key + " is not a parameter of set " + set->id.in()};
  config->set_configuration_set_values(set.in());
  // Must follow the storing of the values, so that the set being activated already holds the new
  // one.
  config->activate_configuration_set(set->id.in());
  std::cout << set->id.in() << "." << key << ": " << value << "\n";
  return 0;
}

// `rest` is what follows the component's name. Empty shows the configuration; otherwise it must be
// exactly three words, so "set KEY" without a value is bad input. The empty test comes first
// because rest[0] is read next.
int RunConfig(const Target& t, const std::vector<std::string>& rest) {
  SDOPackage::Configuration_var config = t.rtc->get_configuration();
  if (rest.empty()) return PrintConfiguration(config);
  if (rest[0] != "set" || rest.size() != 3)
    throw ClientError{kBadInput, "component config: expected [NAME] [set KEY VALUE]"};
  return SetParameter(config, rest[1], rest[2]);
}

int RunAction(CORBA::ORB_ptr orb, const ComponentOptions& options) {
  // Handled ahead of the rest, as listing needs no single component and takes no name.
  if (options.action == "list") return ListComponents(orb, options);
  // A copy, so that taking the name off the front leaves the shared options untouched. For "config
  // NAME set KEY VALUE" the name goes and three words remain; with --ior all the words are kept,
  // so there "set" comes first.
  std::vector<std::string> args = options.args;
  // With --ior the component is given; otherwise the first argument names it.
  std::string name;
  if (options.ior.empty() && !args.empty()) {
    name = args.front();
    args.erase(args.begin());
  }
  // Only config takes more words. Extra ones are refused here, before any remote call, so a
  // mistyped command changes nothing.
  if (options.action != "config" && !args.empty())
    throw ClientError{kBadInput, "component " + options.action + ": unexpected argument " + args.front()};
  const Target t = SelectTarget(orb, options, name);
  if (options.action == "status") return PrintStatus(t);
  if (options.action == "exit") return ExitComponent(t);
  if (options.action == "config") return RunConfig(t, args);
  return ChangeState(t, options.action);
}

}  // namespace

// CLI11 fills the options only when it parses, after this function has returned. The shared
// pointer held by the callbacks keeps them alive until then. `run` is captured by reference and
// must outlive the parsing.
void AddComponentCommand(CLI::App& app, CommandRun& run) {
  auto options = std::make_shared<ComponentOptions>();
  CLI::App* component = app.add_subcommand("component", "Lists and drives RT-Components over CORBA.");
  CLI::Option* nameServer =
      component->add_option("--name-server", options->nameServer, "Name server to search for *.rtc (HOST:PORT)")
          ->capture_default_str();
  // Giving both options is an error. The default name server does not count as given, so --ior
  // works alone.
  component->add_option("--ior", options->ior, "The component's object reference, instead of a name server")
      ->excludes(nameServer);
  component->require_subcommand(1);
  const std::vector<std::pair<const char*, const char*>> actions = {
      {"list", "List the components and their states"},
      {"status", "Show one component's profile, state and ports"},
      {"activate", "Activate a component in its execution context"},
      {"deactivate", "Deactivate a component"},
      {"reset", "Reset a component from the error state"},
      {"exit", "End a component"},
      {"config", "Show the configuration sets, or: config NAME set KEY VALUE"},
  };
  for (const auto& action : actions) {
    CLI::App* sub = component->add_subcommand(action.first, action.second);
    // Lets options of the parent command come after the action too, as in "atlas component list
    // --ior IOR".
    sub->fallthrough();
    // All these actions store into the same vector, which works because exactly one action is
    // required per run.
    if (std::string(action.first) != "list") sub->add_option("args", options->args, "NAME [set KEY VALUE]");
    const std::string name = action.first;
    sub->callback([options, name, &run] {
      options->action = name;
      // Parsing only records the work; nothing is contacted until the caller invokes `run`. This
      // closure holds its own share of the options, and the inner one may refer to it because it
      // is used during the call.
      run = [options] {
        return RunServiceCommand(
            "atlas component", [&options](CORBA::ORB_ptr orb) { return RunAction(orb, *options); },
            kCallTimeoutSeconds);
      };
    });
  }
}

}  // namespace atlas
