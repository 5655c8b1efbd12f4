/*
 * Holds configuration as a tree whose nodes each have a name, a value, a default and children; a
 * dotted key such as "a.b.c" is a path through them. Lookups on a const tree fall back from value
 * to default and create nothing, while writes add the nodes missing on the path. load() and
 * store() convert between the tree and lines of text, and the list from propertyNames() drives
 * store(), size() and operator<<.
 */
#include "coil/Properties.h"

#include <ostream>

#include "coil/stringutil.h"

namespace coil {

namespace {

// Has static lifetime because the getters return references to it when no node matches.
const std::string kEmpty;

// A line's key and value: split at the first ':' or '=', else at the first blank.
void splitKeyValue(const std::string& line, std::string& key, std::string& value) {
  // The leftmost of the two separators wins: "a: b=c" gives key "a" and value "b=c". Blanks count
  // only if neither occurs, so "my key = v" has the key "my key".
  size_t pos = line.find_first_of(":=");
  if (pos == std::string::npos) pos = line.find_first_of(" \t");
  if (pos == std::string::npos) {
    key = trim(line);
    value.clear();
    return;
  }
  key = trim(line.substr(0, pos));
  value = trim(line.substr(pos + 1));
}

bool isCommentOrBlank(const std::string& line) {
  // Expects a trimmed line; leading blanks would hide the marker.
  return line.empty() || line[0] == '#' || line[0] == '!';
}

bool endsWithContinuation(const std::string& line) {
  return !line.empty() && line.back() == '\\';
}

}  // namespace

// Empty parts are kept: "a..b" gives "a", "" and "b", and an empty key gives one empty part.
std::vector<std::string> splitKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : key) {
    if (c == '.') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

Properties::Properties(const char* key, const char* value)
    : name_(key ? key : ""), value_(value ? value : "") {}

Properties::Properties(const char* const defaults[], long num) { setDefaults(defaults, num); }

Properties::Properties(const Properties& other) { copyFrom(other); }

Properties& Properties::operator=(const Properties& other) {
  // Clearing the children first would destroy the source in a self-assignment.
  if (this != &other) {
    leaf_.clear();
    copyFrom(other);
  }
  return *this;
}

Properties::~Properties() = default;

void Properties::copyFrom(const Properties& other) {
  name_ = other.name_;
  value_ = other.value_;
  default_ = other.default_;
  // The copy constructor recurses here, so the copy has its own nodes throughout.
  for (const auto& c : other.leaf_) leaf_.push_back(std::make_unique<Properties>(*c));
}

Properties* Properties::child(const std::string& name) const {
  for (const auto& c : leaf_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

// Does not look for an existing child of that name; getNode() does so before calling.
Properties& Properties::addChild(const std::string& name) {
  leaf_.push_back(std::make_unique<Properties>(name.c_str()));
  return *leaf_.back();
}

Properties* Properties::findNode(const std::string& key) const {
  // An empty key finds nothing here, whereas getNode() takes it to mean this node.
  if (key.empty()) return nullptr;
  const Properties* node = this;
  for (const std::string& part : splitKey(key)) {
    node = node->child(part);
    if (node == nullptr) return nullptr;
  }
  return const_cast<Properties*>(node);
}

Properties& Properties::getNode(const std::string& key) {
  if (key.empty()) return *this;
  Properties* node = this;
  for (const std::string& part : splitKey(key)) {
    Properties* next = node->child(part);
    // Nodes are held by pointer, so references handed out earlier stay valid when leaf_ grows.
    node = next ? next : &node->addChild(part);
  }
  return *node;
}

const std::string& Properties::getProperty(const std::string& key) const {
  const Properties* node = findNode(key);
  if (node == nullptr) return kEmpty;
  // An empty value counts as unset, so setting one lets the default show through.
  return node->value_.empty() ? node->default_ : node->value_;
}

// May return def itself by reference: a temporary passed as def lasts only to the end of the
// calling expression, so keep a copy of the result.
const std::string& Properties::getProperty(const std::string& key, const std::string& def) const {
  const std::string& value = getProperty(key);
  return value.empty() ? def : value;
}

const std::string& Properties::getDefault(const std::string& key) const {
  const Properties* node = findNode(key);
  return node ? node->default_ : kEmpty;
}

std::string Properties::setProperty(const std::string& key, const std::string& value) {
  Properties& node = getNode(key);
  std::string old = node.value_;
  node.value_ = value;
  return old;
}

std::string Properties::setDefault(const std::string& key, const std::string& value) {
  Properties& node = getNode(key);
  std::string old = node.default_;
  node.default_ = value;
  return old;
}

void Properties::setDefaults(const char* const defaults[], long num) {
  if (defaults == nullptr) return;
  // num counts array entries, not pairs: with 5, the pairs at 0 and 2 are read and the last entry
  // is ignored. A null or empty key ends the list early.
  for (long i = 0; i + 1 < num; i += 2) {
    const char* key = defaults[i];
    if (key == nullptr || key[0] == '\0') return;
    const char* value = defaults[i + 1];
    setDefault(trim(key), value ? trim(value) : "");
  }
}

void Properties::collectNames(const std::string& prefix, std::vector<std::string>& out) const {
  for (const auto& c : leaf_) {
    const std::string full = prefix.empty() ? c->name_ : prefix + "." + c->name_;
    // Nodes that merely lead to others are left out: after setting "a.b.c", only "a.b.c" is
    // listed. Parents that do carry text come before their children.
    if (!c->value_.empty() || !c->default_.empty() || c->leaf_.empty()) out.push_back(full);
    c->collectNames(full, out);
  }
}

std::vector<std::string> Properties::propertyNames() const {
  std::vector<std::string> names;
  collectNames("", names);
  return names;
}

int Properties::size() const { return static_cast<int>(propertyNames().size()); }

bool Properties::removeNode(const char* leaf_name) {
  for (auto it = leaf_.begin(); it != leaf_.end(); ++it) {
    // Compares direct children only and does not split at dots; the whole subtree goes with the
    // match.
    if ((*it)->name_ == leaf_name) {
      leaf_.erase(it);
      return true;
    }
  }
  return false;
}

const std::vector<Properties*> Properties::getLeaf() const {
  std::vector<Properties*> out;
  // The tree keeps ownership, so these pointers last only as long as the nodes do.
  for (const auto& c : leaf_) out.push_back(c.get());
  return out;
}

void Properties::clear() { leaf_.clear(); }

std::string& Properties::operator[](const std::string& key) {
  Properties& node = getNode(key);
  // The caller gets a writable value, so the default is copied into it first. Even a mere read
  // through this operator can add a node.
  if (node.value_.empty()) node.value_ = node.default_;
  return node.value_;
}

void Properties::load(std::istream& in) {
  std::string line;
  std::string pending;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string stripped = trim(line);
    // Inside a continued entry, a blank or '#' line is not skipped but joined to it.
    if (pending.empty() && isCommentOrBlank(stripped)) continue;
    if (endsWithContinuation(stripped)) {
      // Each piece is trimmed before joining: "a: 1,\" followed by "  2" gives "a: 1,2".
      pending += stripped.substr(0, stripped.size() - 1);
      continue;
    }
    pending += stripped;
    std::string key;
    std::string value;
    splitKeyValue(pending, key, value);
    pending.clear();
    if (!key.empty()) setProperty(key, value);
  }
  // Input that ends on a continued line still yields its last entry.
  if (!pending.empty()) {
    std::string key;
    std::string value;
    splitKeyValue(pending, key, value);
    if (!key.empty()) setProperty(key, value);
  }
}

void Properties::store(std::ostream& out) const {
  // Writes the effective value, so defaults come back as plain values when the text is loaded.
  for (const std::string& key : propertyNames()) out << key << ": " << getProperty(key) << "\n";
}

Properties& Properties::operator<<(const Properties& other) {
  // Defaults of the other tree arrive here as values; a key with neither there clears our value
  // and leaves our default.
  for (const std::string& key : other.propertyNames()) setProperty(key, other.getProperty(key));
  return *this;
}

}  // namespace coil
