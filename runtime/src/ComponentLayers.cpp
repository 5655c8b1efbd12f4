/*
 * Builds the property set a new component starts with by writing layers over each other, so that a
 * later layer wins. The order is factory profile, inherited manager keys, creation arguments, the
 * "<category>.<type_name>" layer and last the "<category>.<instance_name>" layer. The arguments
 * come from a creation string that is parsed separately beforehand. The instance name must be
 * settled before the last layer, because it selects that layer.
 */
#include "rtm/ComponentLayers.h"

#include <fstream>

#include "coil/stringutil.h"

namespace RTC {

namespace {

// The manager keys a component inherits, as OpenRTM-aist's manager hands them on: whole
// subtrees by prefix, single keys by name. The manager's other keys (its own settings, the
// keys of other components) stay out of the component's profile.
bool inherited(const std::string& key) {
  // The trailing dot limits a prefix to its subtree: "conf.default.gain" matches "conf.", but
  // "config_file" does not and so needs its own entry in the list of single keys.
  static const char* const prefixes[] = {"conf.", "exec_cxt.", "os.", "openrtm."};
  static const char* const keys[] = {"config_file",
                                     "corba.endpoints",
                                     "corba.endpoints_ipv4",
                                     "corba.id",
                                     "naming.enable",
                                     "naming.type",
                                     "naming.formats",
                                     "naming.ior_file",
                                     "manager.name",
                                     "manager.instance_name",
                                     "configuration.active_config"};
  for (const char* prefix : prefixes) {
    if (key.rfind(prefix, 0) == 0) return true;
  }
  for (const char* name : keys) {
    if (key == name) return true;
  }
  return false;
}

// Explicit manager settings win; the manager's built-in defaults only fill gaps.
void mergeManagerKeys(const coil::Properties& manager_config, coil::Properties& out) {
  for (const std::string& key : manager_config.propertyNames()) {
    if (!inherited(key)) continue;
    const coil::Properties* node = manager_config.findNode(key);
    if (!node->getValue().empty()) {
      // An explicit value overwrites what the factory profile set. A built-in default is used only
      // when the profile gives nothing, and is stored as a default, not as a value.
      out.setProperty(key, node->getValue());
    } else if (out.getProperty(key).empty() && !node->getDefaultValue().empty()) {
      out.setDefault(key, node->getDefaultValue());
    }
  }
}

// One layer: the file named by "<prefix>.config_file", then the keys under "<prefix>".
bool mergeLayer(const coil::Properties& manager_config, const std::string& prefix, coil::Properties& out,
                std::string& error) {
  const std::string file = manager_config.getProperty(prefix + ".config_file");
  if (!file.empty()) {
    std::ifstream in(file);
    if (!in) {
      error = "component configuration file " + file + " (" + prefix + ".config_file) cannot be read";
      return false;
    }
    coil::Properties fromFile;
    fromFile.load(in);
    // The file goes in before the keys written directly under the prefix, so a direct key
    // overrides the same key in the file.
    out << fromFile;
  }
  const coil::Properties* node = manager_config.findNode(prefix);
  if (node == nullptr) return true;
  for (const std::string& key : node->propertyNames()) {
    // The layer's own file name is left out because "config_file" is also an inherited manager
    // key, which copying would overwrite in the component's properties.
    if (key != "config_file") out.setProperty(key, node->getProperty(key));
  }
  return true;
}

}  // namespace

// Splits "Foo?a=1&b=2" at the first '?' into the id "Foo" and the pairs a=1 and b=2. An empty id,
// a pair without '=' or one starting with '=' gives false, and pairs read before the bad one stay
// in args. "a=" is accepted with an empty value.
bool parseComponentArguments(const std::string& comp_args, std::string& implementation_id, coil::Properties& args) {
  const size_t q = comp_args.find('?');
  implementation_id = coil::trim(comp_args.substr(0, q));
  if (implementation_id.empty()) return false;
  if (q == std::string::npos) return true;
  for (const std::string& pair : coil::split(comp_args.substr(q + 1), "&")) {
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    args.setProperty(coil::trim(pair.substr(0, eq)), coil::trim(pair.substr(eq + 1)));
  }
  return true;
}

bool layerComponentProperties(const coil::Properties& factory_profile, const coil::Properties& manager_config,
                              const coil::Properties& args, int number, coil::Properties& out, std::string& error) {
  out = factory_profile;
  mergeManagerKeys(manager_config, out);
  out << args;
  // Both names are read before the type layer is merged, so a layer that changes them does not
  // alter which prefixes are looked up.
  const std::string category = out.getProperty("category");
  const std::string typeName = out.getProperty("type_name");
  if (!mergeLayer(manager_config, category + "." + typeName, out, error)) return false;
  // The type layer or the arguments may already have named the instance. Otherwise type "Foo" with
  // number 0 becomes "Foo0", and the next layer is looked up under that name.
  if (out.getProperty("instance_name").empty()) out.setProperty("instance_name", typeName + std::to_string(number));
  return mergeLayer(manager_config, category + "." + out.getProperty("instance_name"), out, error);
}

}  // namespace RTC
