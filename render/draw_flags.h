// DrawFlags: the 32-bit bit set one mesh draw carries from its caller
// through the passes. Callers give only bits 0xFFF00000; the draw entries
// and the passes add the rest.
#pragma once

#include <cstdint>

enum : uint32_t {
  kDrawTexCoords1 = 0x1,         // the first per-face texture-coordinate set is present
  kDrawTexCoords2 = 0x2,         // the second set is present
  kDrawFacesClassified = 0x1000, // a processor form's vertex pass classified the faces
  kDrawVerticesProjected = 0x2000,  // ... and projected the vertices
  kDrawNoClipCodes = 0x4000,     // no vertex lies outside any plane
  kDrawDiffuseColors = 0x20000,  // per-lit-vertex diffuse colours in use
  kDrawSpecularColors = 0x40000, // per-lit-vertex specular (or fog) colours in use
  kDrawTwoFrame = 0x80000,       // marked vertices follow the node's parent frame
  kDrawTransform = 0x100000,     // transform and clip-code the mesh in this draw
  kDrawBoxAccepted = 0x200000,   // no effect of its own: the box test accepts it beside kDrawTransform
  kDrawLit = 0x400000,           // light with the draw lights
  kDrawSpecular = 0x800000,      // also specular colours
  kDrawCameraSpace = 0x1000000,  // normals, lighting and texture generation in camera space
  kDrawNodeMarkLow = 0x2000000,  // set by the callers that draw scene nodes; no effect in the draw
  kDrawNodeMarkHigh = 0x4000000, // the same
  kDrawReuseColors = 0x10000000, // reuse the last lighting pass's colours
  kDrawCallerBits = 0xFFF00000,
};

// The values callers pass. A second pass over the previous draw's vertices
// passes kDrawLit alone (lit again) or kDrawReuseColors (the last colours).
inline constexpr uint32_t kDrawPlainMesh = kDrawTransform | kDrawBoxAccepted;  // most meshes
inline constexpr uint32_t kDrawLitMesh = kDrawPlainMesh | kDrawLit;           // lit by the draw lights
// Scene nodes, objects and characters.
inline constexpr uint32_t kDrawSceneNode = kDrawLitMesh | kDrawNodeMarkLow | kDrawNodeMarkHigh;
static_assert(kDrawPlainMesh == 0x300000 && kDrawLitMesh == 0x700000 && kDrawSceneNode == 0x6700000);
