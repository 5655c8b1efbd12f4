// The lock that keeps the runtime's writes of configuration variables apart from reads on
// ORB threads.
//
// The runtime writes a bound variable only through the converter given to `bindParameter`; the
// converters (component/parameter_converters.h) take this lock around the write, and the map
// service takes it around its reads. A converter is a plain function, so the lock is one per
// process, shared by every AtlasLoader in it; it is held only for the copy of one value.
#pragma once

#include <mutex>

namespace atlas {

std::mutex& ConfigurationLock();

}  // namespace atlas
