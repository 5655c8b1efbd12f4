// The straightforward network steps, kept as oracles of the fast ones (test-only code).
//
// MakeSubareas finds every subarea by scanning the sequence for its id; KeepReachable tests
// every pair of a removed index and a not-yet-reached index for a link; FarthestFreePoint
// labels a W x H grid breadth first, and PassByPassWavefront labels it one image pass per
// distance step, exactly as the wavefront is described.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/convex_decomposition.h"
#include "geometry/vec2.h"
#include "network/subarea.h"

namespace atlas {
namespace oracle {

SubareaSequence MakeSubareas(const ConvexDecomposition& decomposition, double diameter);

// Reduces `subareas` to those reachable from the first one containing `seed` and returns a
// copy; a seed in no subarea leaves them unchanged and gives an empty sequence.
SubareaSequence KeepReachable(SubareaSequence& subareas, const Vec2& seed);

Vec2 FarthestFreePoint(const cv::Mat& freeSpace, double scale);
Vec2 PassByPassWavefront(const cv::Mat& freeSpace, double scale);

}  // namespace oracle
}  // namespace atlas
