// The kernels' shared working record.
#include "render/kernels/kernel_cache.h"

#include "view/projection/view_projection.h"

// Holds the one working record of the passes and loads its view values on demand. The valid bits
// decide what is rebuilt: a reset clears them and leaves the old numbers in place.
KernelCache KernelCacheInstance;

void ResetKernelCache() { KernelCacheInstance.valid = 0; }

void LoadViewConstants(const ViewProjection& view) {
  KernelCache& cache = KernelCacheInstance;
  // A changed view is not noticed here until the bits have been reset.
  if (cache.valid & kCacheViewConstants) return;
  KernelViewConstants& c = cache.view;
  c.nearZ = view.nearDistance;
  c.farZ = view.farDistance;
  c.leftSlope = view.leftSlope;
  c.topSlope = view.topSlope;
  c.rightSlope = view.rightSlope;
  c.bottomSlope = view.bottomSlope;
  c.scaleX = view.scaleX;
  c.scaleY = view.scaleY;
  c.centreX = view.centreX;
  c.centreY = view.centreY;
  c.depthScale = view.depthScale;
  c.depthOffset = view.depthOffset;
  cache.valid |= kCacheViewConstants;
}
