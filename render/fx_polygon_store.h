// The effect polygons laid on one level object's mesh (impact marks, stains,
// projected light), kept with the object so that they follow it. The effect
// registry creates a store the first time an effect lays a polygon on the
// mesh and visits every store each frame. The polygon lists come with the
// effects; until then a store holds none, so its frame visits do nothing.
#pragma once

#include "math/frame.h"

class CompiledMesh;

class FxPolygonStore {
 public:
  // The store of `mesh`, whose placement `frame` gives: the mesh points back
  // to it until it is destroyed.
  FxPolygonStore(CompiledMesh* mesh, Frame* frame);
  ~FxPolygonStore();
  FxPolygonStore(const FxPolygonStore&) = delete;
  FxPolygonStore& operator=(const FxPolygonStore&) = delete;

  // Gives back the polygons that live for one frame.
  void ReleaseSecondary() {}
  // The frame's visit for a pass: re-places and draws the polygons of the
  // owner when its name starts with the pass code ("XX": every owner).
  void Update(const char*) {}

  CompiledMesh* owner;
  Frame* ownerFrame;
  Frame frame;  // the owner's placement when the polygons were last placed
  FxPolygonStore* next = nullptr;  // the registry's list of stores
};
