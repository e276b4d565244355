// The draw styles' shared pools and their instance count; see
// draw_style_pools.h.
#include "characters/draw_style_pools.h"

#include "characters/draw_styles.h"

DrawStylePoolSet* DrawStylePools = nullptr;
int DrawStyleInstances = 0;

// Out of line: the material copies are complete only here.
DrawStylePoolSet::DrawStylePoolSet() = default;
DrawStylePoolSet::~DrawStylePoolSet() = default;

void AcquireDrawStylePools() {
  if (DrawStyleInstances++ == 0) DrawStylePools = new DrawStylePoolSet;
}

void ReleaseDrawStylePools() {
  if (DrawStyleInstances <= 0 || --DrawStyleInstances > 0) return;
  delete DrawStylePools;
  DrawStylePools = nullptr;
}
