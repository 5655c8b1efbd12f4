// ATLAS_ASSERT(condition): a check of an invariant the code relies on (an index in range, a
// look-up in step with its list), active in Debug builds and in the sanitizer and fuzz builds,
// where a broken invariant stops the program at once with the condition and its place instead
// of surfacing later as a wrong record. Elsewhere the condition is compiled but never evaluated.
//
//   ATLAS_ASSERT(edge >= 0 && edge < static_cast<int>(edges.size()));
#pragma once

#include <cstdio>
#include <cstdlib>

namespace atlas {

[[noreturn]] inline void AssertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "atlas: assertion failed: %s (%s:%d)\n", condition, file, line);
  std::abort();
}

}  // namespace atlas

#ifdef ATLAS_ASSERTIONS
#define ATLAS_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::atlas::AssertionFailed(#condition, __FILE__, __LINE__))
#else
#define ATLAS_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
