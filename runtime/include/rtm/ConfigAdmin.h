// RTC::ConfigAdmin: a component's configuration sets ("conf.<set>.<param>") and the variables
// bound to their parameters. Remote changes only mark the configuration as changed; the
// bound variables are written when the owner calls update() (on its execution-context
// thread), always through each variable's converter.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "coil/Properties.h"

namespace RTC {

// A bound parameter: writes a text into its variable through the converter it was bound with.
// A text the converter refuses puts the default back (false), as OpenRTM-aist's ConfigAdmin
// does: the variable never keeps a value that the configuration no longer holds.
class ConfigBase {
 public:
  ConfigBase(const char* parameterName, const char* def) : name(parameterName), defaultValue(def) {}
  virtual ~ConfigBase() = default;
  virtual bool update(const char* value) = 0;
  const std::string name;
  const std::string defaultValue;
};

template <typename VarType>
class Config : public ConfigBase {
 public:
  using Converter = bool (*)(VarType&, const char*);
  Config(const char* parameterName, VarType& var, const char* def, Converter trans)
      : ConfigBase(parameterName, def), var_(var), trans_(trans) {}
  bool update(const char* value) override {
    if (trans_(var_, value)) return true;
    trans_(var_, defaultValue.c_str());
    return false;
  }

 private:
  VarType& var_;
  Converter trans_;
};

// One configuration set as the remote interface shows it.
struct ConfigurationSetValues {
  std::string id;
  std::vector<std::pair<std::string, std::string>> values;
};

class ConfigAdmin {
 public:
  // Takes a copy of the component's "conf" node; `active_id` names the set active at start
  // ("default" when empty or unknown).
  ConfigAdmin(const coil::Properties& configsets, const std::string& active_id);
  ConfigAdmin(const ConfigAdmin&) = delete;
  ConfigAdmin& operator=(const ConfigAdmin&) = delete;

  // False for a null name or default, a name bound twice, or a default the converter refuses.
  // Otherwise writes the default into `var`, then the active set's value when it has one.
  template <typename VarType>
  bool bindParameter(const char* param_name, VarType& var, const char* def_val, bool (*trans)(VarType&, const char*)) {
    if (param_name == nullptr || def_val == nullptr || trans == nullptr) return false;
    if (isExist(param_name)) return false;
    if (!trans(var, def_val)) return false;
    return addBound(std::make_unique<Config<VarType>>(param_name, var, def_val, trans));
  }

  bool isExist(const char* param_name) const;
  // Writes the active set's values into the bound variables if the configuration changed
  // since the last update and a set is active. Returns whether anything was written.
  bool update();
  bool isChanged() const;

  const std::string getActiveId() const;
  bool haveConfig(const char* config_id) const;
  bool isActive() const;
  std::vector<ConfigurationSetValues> getConfigurationSets() const;
  // False when the set does not exist.
  bool getConfigurationSet(const char* config_id, ConfigurationSetValues& out) const;
  // Merges the values into the set (creating it) and marks the configuration inactive until
  // the next activation. False for an empty id.
  bool setConfigurationSetValues(const ConfigurationSetValues& set);
  // False for an empty id, an unknown set or one whose name starts with '_'.
  bool activateConfigurationSet(const char* config_id);
  // False for an empty id or an existing set.
  bool addConfigurationSet(const ConfigurationSetValues& set);
  // False for an unknown set, "default" or the active set.
  bool removeConfigurationSet(const char* config_id);
  // Sets one parameter of the active set; false when no set is active.
  bool setParameter(const std::string& name, const std::string& value);
  // A copy of every set, for the component's profile.
  coil::Properties snapshot() const;

 private:
  bool addBound(std::unique_ptr<ConfigBase> param);
  ConfigurationSetValues readSet(const coil::Properties& set) const;
  // Sets `name` in the configuration set `set`; an empty `value` stays empty when read.
  static void setValue(coil::Properties& set, const std::string& name, const std::string& value);

  mutable std::mutex mutex_;
  coil::Properties configsets_;
  std::vector<std::unique_ptr<ConfigBase>> params_;
  std::string activeId_ = "default";
  bool active_ = true;
  bool changed_ = false;
};

}  // namespace RTC
