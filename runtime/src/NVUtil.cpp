/*
 * Converts between lists of named CORBA Any values and plain strings.
 */
#include "rtm/NVUtil.h"

#include <sstream>

namespace NVUtil {

// Does not look for an entry of the same name; findString() would return the earlier one.
void appendString(SDOPackage::NVList& list, const char* name, const char* value) {
  const CORBA::ULong n = list.length();
  list.length(n + 1);
  list[n].name = name;
  list[n].value <<= value;
}

// Goes by the first entry with that name. If it holds no string the result is false and value is
// unchanged.
bool findString(const SDOPackage::NVList& list, const char* name, std::string& value) {
  for (CORBA::ULong i = 0; i < list.length(); ++i) {
    if (std::string(list[i].name.in()) != name) continue;
    const char* text = nullptr;
    if (!(list[i].value >>= text)) return false;
    value = text;
    return true;
  }
  return false;
}

SDOPackage::NVList toNVList(const coil::Properties& props) {
  SDOPackage::NVList list;
  for (const std::string& key : props.propertyNames()) appendString(list, key.c_str(), props.getProperty(key).c_str());
  return list;
}

// Extraction succeeds only for the type the Any holds, so the types are tried in turn. Others give
// false and leave text alone.
bool anyToString(const CORBA::Any& any, std::string& text) {
  const char* s = nullptr;
  CORBA::Long l = 0;
  CORBA::ULong ul = 0;
  CORBA::Short sh = 0;
  CORBA::Double d = 0;
  CORBA::Float f = 0;
  CORBA::Boolean b = false;
  std::ostringstream out;
  if (any >>= s) {
    text = s;
    return true;
  }
  if (any >>= l) {
    out << l;
  } else if (any >>= ul) {
    out << ul;
  } else if (any >>= sh) {
    out << sh;
  } else if (any >>= d) {
    // 17 digits let a double survive being read back: 0.1 becomes 0.10000000000000001.
    out.precision(17);
    out << d;
  } else if (any >>= f) {
    out << f;
  } else if (any >>= CORBA::Any::to_boolean(b)) {
    out << (b ? "true" : "false");
  } else {
    return false;
  }
  text = out.str();
  return true;
}

}  // namespace NVUtil
