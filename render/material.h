// The render material of the whole game: meshes carry arrays of pointers to
// it, the material cache shares it, the binds turn it into device states
// and the lighting reads its colours. It is owned by whoever made it (model
// slots, the cache, the renderer's per-draw copies, effect and HUD objects).
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <string>

class Texture;

// Material flag bits as the binds read them (the material states say what
// each does on the main material M and on the object material O).
enum : uint32_t {
  kMaterialAlphaTest = 0x1,            // M: alpha test with the texture's alpha channel
  kMaterialAdditive = 0x2,             // deferred M: blend SRCALPHA, ONE; O: stage 1 adds O's texture
  kMaterialDarken = 0x4,               // deferred M: blend ZERO, INVSRCCOLOR; O: stage 1 modulates
  kMaterialClamp = 0x10,               // texture addressing clamped in U and V
  kMaterialOverlayPass = 0x100,        // O: additive overlay pass, depth compare equal
  kMaterialStage1Modulate = 0x400,     // O: stage 1 modulates with O's texture
  kMaterialOwnVertexColours = 0x2000,  // M: the vertices keep their colours
  kMaterialMultiplyPass = 0x4000,      // O: multiplying overlay pass, depth compare equal
  kMaterialAlphaBlend = 0x8000,        // deferred M: blend SRCALPHA, INVSRCALPHA
  kMaterialAlphaChannelOpaque = 0x10000,  // M: an alpha texture does not make it translucent
  kMaterialAdditivePass = 0x20000,     // M: additive pass ONE, ONE over equal depth
  kMaterialMultiply = 0x80000,         // deferred M: blend DESTCOLOR, ZERO; O: stage 1 modulates
  kMaterialKeepDepthWrites = 0x100000, // deferred M: a blended material still writes depth
  kMaterialPrivateCopy = 0x1000000,    // each draw uses a private copy
};

struct Material {
  // Empty name, all colours and values 0, flags 0, alpha reference 127, no
  // texture. (The texture pointer is always given a value here; callers that
  // bind a texture set it themselves.)
  Material() = default;
  // The same, for Materials being reused: texture none as well.
  void Init() { *this = Material{}; }

  std::string name;
  // 0..1 each. Diffuse is the material colour; its alpha below 1.0 makes the
  // material translucent.
  Vec4 diffuse{0, 0, 0, 0};
  Vec4 specular{0, 0, 0, 0};
  Vec4 ambient{0, 0, 0, 0};
  Vec4 emissive{0, 0, 0, 0};  // a lit vertex's base colour without per-vertex colours
  float specularPower = 0.0f;
  // The overlay pass's alpha when bound with an object material of flag 0x100.
  float alternateAlpha = 0.0f;
  uint32_t flags = 0;  // kMaterial* bits
  // Alpha-test reference 0..255 (a character's stored translucency level
  // gives its alpha x 127.5).
  int32_t alphaReference = 127;
  uint32_t reserved = 0;
  Texture* texture = nullptr;  // not owned
};
