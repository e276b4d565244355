// Drawing effect polygons for the view being drawn (the renderer's
// effectTransform and effectView): a store's polygons go to the opaque
// deferred list in submission order, loose polygons to the translucent list
// sorted by depth. A polygon that crosses the near plane is cut a little
// beyond it (its depth bias taken into account) and the cut piece drawn.
#pragma once

class FxPolygon;

// Both return the count of triangles queued. `recursive` is set for the cut
// piece, which is never cut again.
int DrawStoredFxPolygon(FxPolygon* polygon, bool recursive);
int DrawPooledFxPolygon(FxPolygon* polygon, bool recursive);
