// The lock that keeps the runtime's writes of configuration variables apart from reads on
// ORB threads.
//
// The runtime writes a bound variable only through the converter given to `bindParameter`; the
// converters here take this lock around the write, and the map service takes it around its
// reads. The converter is a plain function, so the lock is one per process; it is held only for
// the copy of one value.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace atlas {

std::mutex& ConfigurationLock();

bool ConvertTextLocked(std::string& variable, const char* text);
bool ConvertNumberLocked(double& variable, const char* text);
// A whole number of at least 1, digits only (a pixel count).
bool ConvertCountLocked(std::uint64_t& variable, const char* text);

}  // namespace atlas
