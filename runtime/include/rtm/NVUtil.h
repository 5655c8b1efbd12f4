// Helpers for SDOPackage::NVList, the name/value lists of profiles and connections; every
// value this runtime writes is a CORBA string.
#pragma once

#include <string>

#include "coil/Properties.h"
#include "rtm/RTC.h"

namespace NVUtil {

void appendString(SDOPackage::NVList& list, const char* name, const char* value);
// The string value under `name`; false when absent or not a string.
bool findString(const SDOPackage::NVList& list, const char* name, std::string& value);
// Every key of `props` with its effective value.
SDOPackage::NVList toNVList(const coil::Properties& props);
// A value of any type shown as text (strings as they are, numbers in decimal); false when
// the type has no text form here.
bool anyToString(const CORBA::Any& any, std::string& text);

}  // namespace NVUtil
