// The effect polygons laid on one level object's mesh (impact marks, stains,
// projected light), kept with the object so that they follow it. The effect
// registry creates a store the first time an effect lays a polygon on the
// mesh and visits every store each frame: the polygons are re-placed only in
// frames where the object moved, then drawn with the opaque deferred
// polygons. Lasting polygons live in the primary lists until their effect
// removes them; the secondary lists hold one frame's polygons (projected
// lights) and are emptied every frame. List nodes are kept for reuse.
#pragma once

#include "math/frame.h"

#include <cstdint>

class CompiledMesh;
class FxPolygon;

struct FxPolygonList {
  int32_t key = 0;
  FxPolygon* first = nullptr;
  FxPolygon* last = nullptr;
  FxPolygonList* next = nullptr;

  // Appends the polygon (its next link cleared).
  void Append(FxPolygon* polygon);
  // Unlinks the polygon; false when it is not in the list.
  bool Remove(FxPolygon* polygon);
  // Recycles every polygon into FxPolygonPoolInstance; the list is empty.
  void ReleaseAll();
  void TransformToFrame(Frame* frame);
  // DrawStoredFxPolygon of every polygon from the first.
  void Draw();
};

class FxPolygonStore {
 public:
  // The store of `mesh`, whose placement `frame` gives: the mesh points back
  // to it until it is destroyed.
  FxPolygonStore(CompiledMesh* mesh, Frame* frame);
  // Recycles every polygon and frees every list node.
  ~FxPolygonStore();
  FxPolygonStore(const FxPolygonStore&) = delete;
  FxPolygonStore& operator=(const FxPolygonStore&) = delete;

  // The primary (secondary) list of that key, made from a spare node (or a
  // new one) at the head of its chain when there is none.
  FxPolygonList* GetList(int32_t key);
  FxPolygonList* GetSecondaryList(int32_t key);
  // Files a polygon whose local positions are world coordinates: they are
  // re-expressed in the owner frame and placed through it, so the polygon
  // follows the object.
  void AddPolygon(int32_t key, FxPolygon* polygon);
  // Files the polygon as it is.
  void AppendPolygon(int32_t key, FxPolygon* polygon);
  // The placement half of AddPolygon, without a list.
  void PlacePolygon(FxPolygon* polygon);
  // Files an unlinked polygon for this frame only.
  void AddSecondaryPolygon(int32_t key, FxPolygon* polygon);
  // Unlinks and recycles the polygon; a primary list left empty becomes a
  // spare node. Nothing when the key or the polygon is not found.
  void RemovePolygon(int32_t key, FxPolygon* polygon);
  // Recycles this frame's polygons; their nodes become spare.
  void ReleaseSecondary();
  // World positions of every polygon through `frame`.
  void PlaceAll(Frame* frame);
  // The frame's visit for a pass: when the owner's name starts with the
  // pass's two letters ("XX": every owner), re-places the polygons if the
  // owner moved, then draws the secondary lists and the primary lists.
  void Update(const char* passCode);

  CompiledMesh* owner;
  Frame* ownerFrame;
  Frame frame;  // the owner's placement when the polygons were last placed
  FxPolygonList* secondary = nullptr;
  FxPolygonList* primary = nullptr;
  FxPolygonList* spare = nullptr;
  FxPolygonStore* next = nullptr;  // the registry's list of stores

 private:
  FxPolygonList* FindOrMake(FxPolygonList*& chain, int32_t key);
};
