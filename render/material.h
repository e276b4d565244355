// The render material of the whole game: meshes carry arrays of pointers to
// it, the material cache shares it, the binds turn it into device states
// and the lighting reads its colours. It is owned by whoever made it (model
// slots, the cache, the renderer's per-draw copies, effect and HUD objects).
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <string>

class Texture;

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
  uint32_t flags = 0;  // 0x1000000: each draw uses a private copy
  // Alpha-test reference 0..255 (a character's stored translucency level
  // gives its alpha x 127.5).
  int32_t alphaReference = 127;
  uint32_t reserved = 0;
  Texture* texture = nullptr;  // not owned
};
