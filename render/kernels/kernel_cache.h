// The working record the kernels of one pass share: the object-to-view
// transform, the mesh box in view space and the view values the loops
// need. Built once per pass (per node of an object) and reused by the box
// test, the transform and the fast path; reset at the start of every
// transform and before every node. Process-wide, like the kernels
// themselves: only the game thread draws, one pass at a time.
#pragma once

#include <cstdint>

struct ViewProjection;

// KernelCache::valid bits.
enum : uint32_t {
  kCacheTransform = 1,         // M and T built
  kCacheBox = 2,               // the mesh box transformed
  kCacheViewConstants = 4,     // the view values loaded
  kCacheProjectionFolded = 8,  // the screen scales folded into M and T (fast path)
};

// Copies of the ViewProjection values the loops read.
struct KernelViewConstants {
  float nearZ = 0, farZ = 0;
  float leftSlope = 0, topSlope = 0, rightSlope = 0, bottomSlope = 0;
  float scaleX = 0, scaleY = 0, centreX = 0, centreY = 0;
  float depthScale = 0, depthOffset = 0;  // A = far / (far - near), B = near x A
};

struct alignas(16) KernelCache {
  uint32_t valid = 0;
  float M[3][3] = {};    // object-to-view rotation times the scale ratio, row by row
  float T[3] = {};       // the object's origin in view space
  float box[4][3] = {};  // the mesh box in view space: centre, half-axes 1, 2, 3
  KernelViewConstants view;
};

extern KernelCache KernelCacheInstance;

// The AND and the OR of the vertex clip codes a transform kernel wrote.
struct ClipResult {
  uint8_t clipAnd = 0xFF;
  uint8_t clipOr = 0;
};

// Clears the valid bits.
void ResetKernelCache();
// Copies the view values unless they are loaded (bit 4).
void LoadViewConstants(const ViewProjection& view);
