// The one pool of effect vertices and polygons: vertices are recycled
// through a free list, polygons through one free list per vertex count so
// that a polygon keeps its slot array for the next one of the same size.
// A list exists for every vertex count met, so nothing is allocated in
// steady state whatever sizes the clips produce.
#pragma once

#include "render/fx_polygon.h"

#include <cstdint>
#include <vector>

class MaterialCache;

class FxPolygonPool {
 public:
  FxPolygonPool() = default;
  FxPolygonPool(const FxPolygonPool&) = delete;
  FxPolygonPool& operator=(const FxPolygonPool&) = delete;
  ~FxPolygonPool() { FreeAll(); }

  // A recycled vertex, cleared, or a new one.
  FxVertex* GetVertex();
  // A recycled polygon of n slots or a new one: colour opaque white, no
  // materials, depth bias, sort key and flags 0, no next; a new one also has
  // plane 0 and empty slots. None for n below 1.
  FxPolygon* GetPolygon(int n);
  // One reference less; a vertex left with none goes on the free list.
  void ReleaseVertex(FxVertex* vertex);
  // Release, then onto the free list of its vertex count.
  void Recycle(FxPolygon* polygon, MaterialCache* cache);
  // Frees every free vertex and every free polygon (at exit).
  void FreeAll();

  int FreeVertexCount() const;
  int FreePolygonCount(int vertexCount) const;

  int32_t verticesAllocated = 0;
  int32_t polygonsAllocated = 0;

 private:
  FxVertex* freeVertices_ = nullptr;
  // Indexed by vertex count; grows the first time a count is handed back.
  std::vector<FxPolygon*> freePolygons_;
};

// Frees what the pool holds (the game-wide release).
void ReleaseFxPolygonPool(FxPolygonPool* pool);

// The game's one pool (created by the game's managers).
extern FxPolygonPool* FxPolygonPoolInstance;
