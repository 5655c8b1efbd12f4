// What must hold of a decomposition and a network whatever the walls were; the fuzz targets
// treat a broken rule as a finding, since a peer would read the broken value.
//
//   const std::string problem = DecompositionProblem(DecomposeConvex(walls));
//   if (!problem.empty()) ReportFinding("walls_fuzz", problem);
#pragma once

#include <string>

#include "geometry/convex_decomposition.h"
#include "network/subarea.h"

namespace atlas::fuzz {

// Empty when every index is in range (edges name existing points, sides and piece edges name
// existing records, a piece merges only into a later one), every point is finite and every root
// piece has at least three vertices; otherwise the first broken rule. An edge may start and end
// at one point: a zero-length wall gives one, and so does a cut from a point already on the
// wall it faces.
[[nodiscard]] std::string DecompositionProblem(const ConvexDecomposition& decomposition);

// Empty when every link of `generated` names a subarea of `generated`, `kept` holds only
// subareas of `generated` in their order, and no kept subarea links outside `kept` (what is
// reachable is closed under links); otherwise the first broken rule.
[[nodiscard]] std::string NetworkProblem(const SubareaSequence& generated, const SubareaSequence& kept);

}  // namespace atlas::fuzz
