#include "geometry/parallel_blocks.h"

namespace atlas {

int PassWorkers(long count, long perWorker) {
  const long cores = std::max(1u, std::thread::hardware_concurrency());
  const long byWork = perWorker > 0 ? count / perWorker : 1;
  return static_cast<int>(std::clamp(byWork, 1L, std::min(cores, static_cast<long>(kMaxWorkers))));
}

}  // namespace atlas
