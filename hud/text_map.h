// The "TextMap" textures both text box layouts draw into: the surface
// options and material of a piece, and the copy of a drawn work picture.
#pragma once

#include "image/texture/texture.h"
#include "render/material.h"

#include <cstdint>
#include <vector>

inline constexpr uint32_t kTextMapOptions = 17;  // texture | managed surface

// Names the material "TextMap", white and opaque, alpha-tested at 20, drawing `texture`.
void SetUpTextMapMaterial(Material& material, Texture* texture);
// The work picture (0xAARRGGBB, `width` a row) into the texture's surface,
// keeping colour and alpha; nothing without a display device.
void CopyIntoTexture(const std::vector<uint32_t>& work, int width, int height, Texture& texture);
