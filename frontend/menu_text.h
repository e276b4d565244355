// A text of the menus rendered once into a texture of its own (the text
// box's block layout) with the material that draws it and where the text
// lies: its pixel extent as a share of the 800 x 600 screen and as a
// rectangle of the texture.
#pragma once

#include "hud/text_box.h"
#include "render/material.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Font;
}

struct MenuText {
  // Lays the text out (block layout) and measures it.
  void Set(const std::string& text, platform::Font* font, uint32_t gdiColour, int lineHeight);
  Texture* texture() const { return box ? &box->blockTexture : nullptr; }

  std::string shown;  // the text as laid out
  std::unique_ptr<TextBox> box;
  Material material;
  float width = 0, height = 0;  // extent / 800 and / 600
  float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;
};
