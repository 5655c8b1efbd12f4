// Chain splitting: cuts traced pixel chains at their corners into straight walls.
//
// A chain point becomes a cut when the chain turns sharply enough there (the turn cosine over
// `turnWindow` points on either side is at most `cornerCosine`) and the change of that turn
// peaks at the point. The turn measures treat every chain as closed, also near its ends.
#pragma once

#include <vector>

#include "geometry/parallel_context.h"
#include "geometry/wall_segment.h"
#include "vectorize/chain_tracing.h"

namespace atlas {

// Fewest chain points, both ends counted, of every piece of a chain but its last.
constexpr int kMinimumPiecePoints = 8;

// The walls of an outline: every chain traced (consuming the outline) and split, a group of
// chains at a time on several threads, so only a group is held at once. The walls come in the
// exact reverse of chain order and of each chain's own order; every wall still runs from its
// earlier to its later chain point. Coordinates are chain positions times `pixelSize`.
// `chainCount` receives the number of chains. The threads are those of `parallel`.
std::vector<WallSegment> SplitOutline(OutlineImage& outline, int turnWindow, double cornerCosine, double pixelSize,
                                      int& chainCount, const ParallelContext& parallel = {});

// One chain's walls in chain order. No wall for a single point; one wall from first to last
// point for chains of up to `minimumPoints` points.
std::vector<WallSegment> SplitChain(const Chain& chain, int turnWindow, double cornerCosine, double pixelSize,
                                    int minimumPoints);

// The point at index i of the chain taken as a ring: any i, negative or past the end.
PixelPoint ChainPoint(const Chain& chain, int i);

// Cosine of the turn at point k between the directions from point k - w and to point k + w:
// 1 on a straight run, 0 at a right angle, negative where the chain turns back.
double TurnCosine(const Chain& chain, int turnWindow, int k);

// How much the turn cosine differs between points k - 1 and k + 1.
double TurnChange(const Chain& chain, int turnWindow, int k);

// The turn change at k is strictly larger than at both k - 1 and k + 1.
bool IsCorner(const Chain& chain, int turnWindow, int k);

}  // namespace atlas
