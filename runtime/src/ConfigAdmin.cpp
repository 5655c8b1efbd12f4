/*
 * Keeps a component's configuration sets as one property tree, a child node per set, and copies
 * the active set's values into bound variables. Changing and applying are separate steps:
 * activateConfigurationSet and setParameter edit the state and raise changed_, and a later
 * update() converts the values and writes the variables. One non-recursive mutex guards the tree,
 * the flags and the bound parameters; it is released before a converter runs.
 */
#include "rtm/ConfigAdmin.h"

namespace RTC {

// An active_id that is empty, starts with '_' or names no set is ignored, and activeId_ keeps its
// initial value.
ConfigAdmin::ConfigAdmin(const coil::Properties& configsets, const std::string& active_id)
    : configsets_(configsets) {
  configsets_.getNode("default");
  if (!active_id.empty() && active_id[0] != '_' && configsets_.findNode(active_id) != nullptr)
    activeId_ = active_id;
}

coil::Properties ConfigAdmin::snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return configsets_;
}

bool ConfigAdmin::isExist(const char* param_name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& p : params_) {
    if (p->name == param_name) return true;
  }
  return false;
}

// Takes ownership of param, which is destroyed when its name is already bound. The raw pointer is
// fetched first because the move empties param; it stays good as params_ grows, since only the
// unique_ptrs move.
bool ConfigAdmin::addBound(std::unique_ptr<ConfigBase> param) {
  ConfigBase* bound = param.get();
  std::string value;
  bool configured = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& p : params_) {
      if (p->name == bound->name) return false;
    }
    // Tools list a set's parameters from the set itself, so the default set always holds
    // every bound parameter.
    coil::Properties& defaults = configsets_.getNode("default");
    if (defaults.findNode(bound->name) == nullptr) defaults.setProperty(bound->name, bound->defaultValue);
    params_.push_back(std::move(param));
    // A parameter bound after activation gets the active set's value at once instead of waiting
    // for update().
    if (active_) {
      const coil::Properties* set = configsets_.findNode(activeId_);
      const coil::Properties* node = set ? set->findNode(bound->name) : nullptr;
      if (node != nullptr) {
        value = set->getProperty(bound->name);
        configured = true;
      }
    }
  }
  // Outside the lock: converters may take the component's own locks.
  if (configured) bound->update(value.c_str());
  return true;
}

// True only when at least one variable was handed a value. While active_ is false the flag stays
// raised, so the change is not lost. A parameter the active set lacks keeps its value: with x and
// y bound and only x in the set, one write is made.
bool ConfigAdmin::update() {
  std::vector<std::pair<ConfigBase*, std::string>> writes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!changed_ || !active_) return false;
    changed_ = false;
    const coil::Properties* set = configsets_.findNode(activeId_);
    if (set == nullptr) return false;
    for (const auto& p : params_) {
      if (set->findNode(p->name) != nullptr) writes.emplace_back(p.get(), set->getProperty(p->name));
    }
  }
  for (const auto& w : writes) w.first->update(w.second.c_str());
  return !writes.empty();
}

bool ConfigAdmin::isChanged() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return changed_;
}

const std::string ConfigAdmin::getActiveId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return activeId_;
}

bool ConfigAdmin::haveConfig(const char* config_id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_id != nullptr && config_id[0] != '\0' && configsets_.findNode(config_id) != nullptr;
}

bool ConfigAdmin::isActive() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return active_;
}

// Takes no lock: the callers already hold mutex_, which must not be locked twice on one thread.
ConfigurationSetValues ConfigAdmin::readSet(const coil::Properties& set) const {
  ConfigurationSetValues out;
  out.id = set.getName();
  for (const std::string& key : set.propertyNames()) out.values.emplace_back(key, set.getProperty(key));
  return out;
}

std::vector<ConfigurationSetValues> ConfigAdmin::getConfigurationSets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ConfigurationSetValues> sets;
  for (const coil::Properties* set : configsets_.getLeaf()) sets.push_back(readSet(*set));
  return sets;
}

bool ConfigAdmin::getConfigurationSet(const char* config_id, ConfigurationSetValues& out) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (config_id == nullptr || config_id[0] == '\0') return false;
  const coil::Properties* set = configsets_.findNode(config_id);
  if (set == nullptr) return false;
  out = readSet(*set);
  return true;
}

void ConfigAdmin::setValue(coil::Properties& set, const std::string& name, const std::string& value) {
  if (name.empty()) return;
  set.setProperty(name, value);
  // A property reads as its default when its value is empty: a value set empty on purpose must
  // not turn back into the profile's default.
  if (value.empty()) set.setDefault(name, value);
}

// Merges into the set, creating it if needed; names not listed keep their values. Clearing active_
// makes update() and setParameter() return false until a set is activated again. A dot in the id
// is refused because it separates levels in a property key.
bool ConfigAdmin::setConfigurationSetValues(const ConfigurationSetValues& set) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (set.id.empty() || set.id.find('.') != std::string::npos) return false;
  coil::Properties& node = configsets_.getNode(set.id);
  for (const auto& kv : set.values) setValue(node, kv.first, kv.second);
  active_ = false;
  return true;
}

// Activating the set that is already active raises changed_ too, so the next update() writes its
// values again.
bool ConfigAdmin::activateConfigurationSet(const char* config_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (config_id == nullptr || config_id[0] == '\0' || config_id[0] == '_') return false;
  if (configsets_.findNode(config_id) == nullptr) return false;
  activeId_ = config_id;
  active_ = true;
  changed_ = true;
  return true;
}

bool ConfigAdmin::addConfigurationSet(const ConfigurationSetValues& set) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (set.id.empty() || set.id.find('.') != std::string::npos) return false;
  if (configsets_.findNode(set.id) != nullptr) return false;
  coil::Properties& node = configsets_.getNode(set.id);
  for (const auto& kv : set.values) setValue(node, kv.first, kv.second);
  return true;
}

// The active set must stay because update() and setParameter() look it up by activeId_, and
// "default" because addBound fills it.
bool ConfigAdmin::removeConfigurationSet(const char* config_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (config_id == nullptr || std::string(config_id) == "default" || activeId_ == config_id) return false;
  return configsets_.removeNode(config_id);
}

bool ConfigAdmin::setParameter(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!active_ || name.empty()) return false;
  configsets_.getNode(activeId_).setProperty(name, value);
  changed_ = true;
  return true;
}

}  // namespace RTC
