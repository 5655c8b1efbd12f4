#include "vectorize/chain_tracing.h"

namespace atlas {
namespace {

// The next position of a trace from (x, y), or (x, y) itself when no side neighbour is left.
PixelPoint NextChainStep(const OutlineImage& outline, int x, int y) {
  if (outline.IsSet(x - 1, y)) return PixelPoint(x - 1, y);
  if (outline.IsSet(x, y - 1)) return PixelPoint(x, y - 1);
  if (outline.IsSet(x + 1, y)) return PixelPoint(x + 1, y);
  if (outline.IsSet(x, y + 1)) return PixelPoint(x, y + 1);
  return PixelPoint(x, y);
}

}  // namespace

bool ChainTracer::NextChain(Chain& chain) {
  chain.clear();
  if (!outline_.FindFirstSet(scanX_, scanY_)) return false;
  TraceChain(outline_, scanX_, scanY_, chain);
  return true;
}

void TraceChain(OutlineImage& outline, int x, int y, Chain& chain) {
  chain.clear();
  PixelPoint at(x, y);
  while (outline.IsSet(at.x, at.y)) {
    chain.push_back(at);
    outline.Clear(at.x, at.y);
    at = NextChainStep(outline, at.x, at.y);
  }
}

}  // namespace atlas
