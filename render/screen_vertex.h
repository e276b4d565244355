// The pre-transformed vertex the renderer hands to the device: Direct3D's
// flexible vertex format XYZRHW | DIFFUSE | SPECULAR | TEX2 (0x2C4), 40 bytes
// without padding. It has the device vertex's layout field for field, so a
// batch of them goes to the device as it lies, without a copy.
#pragma once

#include "platform/device3d.h"

#include <cstddef>
#include <cstdint>

struct ScreenVertex {
  float x, y;       // screen pixels
  float z;          // depth: 0 on the near plane, 1 on the far plane
  float rhw;        // 1 / view-space depth
  uint32_t diffuse;   // 0xAARRGGBB
  uint32_t specular;  // 0xAARRGGBB; alpha is the fog factor (255: no fog)
  float tu1, tv1;
  float tu2, tv2;
};
static_assert(sizeof(ScreenVertex) == 40);
static_assert(sizeof(ScreenVertex) == sizeof(platform::TLVertex));
static_assert(offsetof(ScreenVertex, rhw) == offsetof(platform::TLVertex, rhw));
static_assert(offsetof(ScreenVertex, diffuse) == offsetof(platform::TLVertex, diffuse));
static_assert(offsetof(ScreenVertex, specular) == offsetof(platform::TLVertex, specular));
static_assert(offsetof(ScreenVertex, tu1) == offsetof(platform::TLVertex, u0));
static_assert(offsetof(ScreenVertex, tu2) == offsetof(platform::TLVertex, u1));
static_assert(offsetof(ScreenVertex, tv2) == offsetof(platform::TLVertex, v1));

// What a slot holds before a caller writes it: opaque white, no specular
// colour and no fog (fog factor 255), texture pairs 0.
inline constexpr uint32_t kDefaultDiffuse = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultSpecular = 0xFF000000u;
