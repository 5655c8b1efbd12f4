// Chain tracing: turns an outline image into chains of side-by-side pixels, one at a time.
//
// Tracing consumes the outline (clears its bits), so every outline pixel ends up in exactly
// one chain. Chains are found in the raster order of their first pixel; a closed outline is
// traced from its top-left pixel, and pixels left behind at branches become chains of their own.
#pragma once

#include <vector>

#include "vectorize/outline.h"
#include "vectorize/pixel_point.h"

namespace atlas {

// Pixels in tracing order; each is a side neighbour of the one before it.
using Chain = std::vector<PixelPoint>;

class ChainTracer {
 public:
  explicit ChainTracer(OutlineImage& outline) : outline_(outline) {}

  // The next chain into `chain` (replacing its contents); false when no outline pixel is left.
  bool NextChain(Chain& chain);

 private:
  OutlineImage& outline_;
  // Every pixel before the last chain's first pixel is traced, so each scan resumes there.
  int scanX_ = 0;
  int scanY_ = 0;
};

// Follows outline pixels from (x, y), always to the first one among the side neighbours in
// the order left, up, right, down, until none is left. Empty when (x, y) is not an outline pixel.
void TraceChain(OutlineImage& outline, int x, int y, Chain& chain);

}  // namespace atlas
