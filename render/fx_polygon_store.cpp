// The per-mesh store of effect polygons; see fx_polygon_store.h.
#include "render/fx_polygon_store.h"

#include "resources/scene/compiled_mesh.h"

FxPolygonStore::FxPolygonStore(CompiledMesh* mesh, Frame* frame) : owner(mesh), ownerFrame(frame) {
  if (owner) owner->fxPolygons = this;
}

FxPolygonStore::~FxPolygonStore() {
  if (owner && owner->fxPolygons == this) owner->fxPolygons = nullptr;
}
