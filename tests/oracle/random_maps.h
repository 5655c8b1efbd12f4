// Small random map images of many kinds for the property tests against the oracles.
//
// Every image comes from a seeded generator, so a failing case is named by its seed and
// reproduced exactly. Kinds: noise, rooms with obstacles, thin lines, pixels touching at
// corners, regions running into the border, all free and all blocked, and grey values on
// both sides of the free threshold.
#pragma once

#include <opencv2/core.hpp>

#include <string>

namespace atlas {
namespace oracle {

// An 8-bit grey map of at most `maxSide` pixels a side (at least 1); `kind` names the pattern.
cv::Mat RandomMap(unsigned seed, int maxSide, std::string* kind = nullptr);

}  // namespace oracle
}  // namespace atlas
