// The arrays every draw style shares: one pool per kind of array, made when
// the first style is constructed and freed when the last one is destroyed,
// so that the styles of a level reuse each other's per-vertex and per-face
// arrays instead of allocating them every frame. A request takes the free
// array of the smallest capacity that fits, or a new one at the head of its
// pool; giving back only marks it free (math/key_curve_pool.h). The styles
// hold their arrays through PooledArray (pooled_array.h).
#pragma once

#include "characters/pooled_array.h"
#include "math/key_curve_pool.h"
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

  // Handed out as last left: every user writes what it reads.
  BufferPool<uint32_t> colours{false};  // 32-bit vertex colours
  BufferPool<float> floats{false};
  BufferPool<Vec3> vec3s{false};
  BufferPool<uint8_t> bytes{false};
  // Pointer arrays, one pool per pointed-to kind.
  BufferPool<FxVertex*> vertexPointers{false};
  BufferPool<FxPolygon*> polygonPointers{false};
  BufferPool<uint32_t> ints{false};  // 32-bit words other than the lit colours
  BufferPool<MaterialCopy> materialCopies{false};
};

// The pools while at least one style exists, else null.
extern DrawStylePoolSet* DrawStylePools;
// Styles alive.
extern int DrawStyleInstances;

// Every style counts itself in on construction and out on destruction.
void AcquireDrawStylePools();
void ReleaseDrawStylePools();
