// coil::Properties: a tree of dotted keys ("conf.default.MapData") with a value and a default
// at every node, as components and the manager keep their settings. Built from a
// key/value table ending with an empty key, read from "key: value" / "key=value" files,
// merged with operator<< (the right-hand side wins).
#pragma once

#include <climits>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace coil {

class Properties {
 public:
  explicit Properties(const char* key = "", const char* value = "");
  // Reads key/value pairs as defaults until a key whose first character is '\0'. A null key
  // also stops reading (nothing after it can be trusted to belong to the table); a null value
  // counts as empty. At most `num` entries are read.
  explicit Properties(const char* const defaults[], long num = LONG_MAX);
  Properties(const Properties& other);
  Properties& operator=(const Properties& other);
  ~Properties();

  const std::string& getName() const { return name_; }
  const std::string& getValue() const { return value_; }
  const std::string& getDefaultValue() const { return default_; }

  // The value at `key`, or its default when the value is empty; "" when the key is absent.
  const std::string& getProperty(const std::string& key) const;
  // As above, with `def` when both value and default are empty or the key is absent.
  const std::string& getProperty(const std::string& key, const std::string& def) const;
  const std::string& getDefault(const std::string& key) const;
  // Sets the value at `key` (creating nodes) and returns the previous value.
  std::string setProperty(const std::string& key, const std::string& value);
  std::string setDefault(const std::string& key, const std::string& value);
  void setDefaults(const char* const defaults[], long num = LONG_MAX);

  // The full keys of every node that holds a value or a default, in insertion order.
  std::vector<std::string> propertyNames() const;
  int size() const;
  bool empty() const { return leaf_.empty(); }

  // The node at `key`, or nullptr.
  Properties* findNode(const std::string& key) const;
  // The node at `key`, created when missing.
  Properties& getNode(const std::string& key);
  bool hasKey(const char* key) const { return findNode(key) != nullptr; }
  bool removeNode(const char* leaf_name);
  const std::vector<Properties*> getLeaf() const;
  void clear();

  // The value at `key` as a modifiable string, creating the node.
  std::string& operator[](const std::string& key);

  // Reads "key: value", "key=value" or "key value" lines; '#' or '!' start a comment line; a
  // trailing backslash continues a line.
  void load(std::istream& in);
  // Writes "key: value" lines, one per leaf with a value.
  void store(std::ostream& out) const;

  // Copies every key of `other` with its effective value (value, or default) into this tree.
  Properties& operator<<(const Properties& other);

 private:
  Properties* child(const std::string& name) const;
  Properties& addChild(const std::string& name);
  void collectNames(const std::string& prefix, std::vector<std::string>& out) const;
  void copyFrom(const Properties& other);

  std::string name_;
  std::string value_;
  std::string default_;
  std::vector<std::unique_ptr<Properties>> leaf_;
};

// Splits "a.b.c" into its parts.
std::vector<std::string> splitKey(const std::string& key);

}  // namespace coil
