// The arrays every draw style shares: one pool per kind of array, made when
// the first style is constructed and freed when the last one is destroyed,
// so that the styles of a level reuse each other's per-vertex and per-face
// arrays instead of allocating them every frame. See array_pool.h.
#pragma once

#include "characters/array_pool.h"
#include "math/vec.h"

#include <cstdint>

struct FxVertex;
class FxPolygon;
struct MaterialCopy;

struct DrawStylePoolSet {
  DrawStylePoolSet();
  ~DrawStylePoolSet();
  DrawStylePoolSet(const DrawStylePoolSet&) = delete;
  DrawStylePoolSet& operator=(const DrawStylePoolSet&) = delete;

  ArrayPool<uint32_t> colours;  // 32-bit vertex colours
  ArrayPool<float> floats;
  ArrayPool<Vec3> vec3s;
  ArrayPool<uint8_t> bytes;
  // Pointer arrays, one pool per pointed-to kind.
  ArrayPool<FxVertex*> vertexPointers;
  ArrayPool<FxPolygon*> polygonPointers;
  ArrayPool<uint32_t> ints;  // 32-bit words other than the lit colours
  ArrayPool<MaterialCopy> materialCopies;
};

// The pools while at least one style exists, else null.
extern DrawStylePoolSet* DrawStylePools;
// Styles alive.
extern int DrawStyleInstances;

// Every style counts itself in on construction and out on destruction.
void AcquireDrawStylePools();
void ReleaseDrawStylePools();
