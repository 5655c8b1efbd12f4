/*
 * Hands out one process-wide mutex, created thread-safely on first use.
 */
#include "component/configuration_lock.h"

namespace atlas {

std::mutex& ConfigurationLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace atlas
