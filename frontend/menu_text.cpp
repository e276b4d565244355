/*
 * Lays a menu text out in its own text box and derives the material, screen share and texture
 * rectangle to draw it with.
 */
#include "frontend/menu_text.h"

#include "frontend/menu_quad.h"

namespace {
// Menu texts draw like the text boxes' pieces.
constexpr uint32_t kMenuTextFlags = 0xA011;
constexpr int32_t kMenuTextAlphaReference = 20;
}  // namespace

void MenuText::Set(const std::string& text, platform::Font* font, uint32_t gdiColour, int lineHeight) {
  shown = text;
  box = std::make_unique<TextBox>();
  box->SetText(text, font, gdiColour, lineHeight);
  material.Init();
  material.name = "TextMap";
  material.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  material.flags = kMenuTextFlags;
  material.alphaReference = kMenuTextAlphaReference;
  // Points into the box made above, so it must be set again with each new box.
  material.texture = &box->blockTexture;
  float left, right, top, bottom;
  box->GetXExtent(&left, &right);
  box->GetYExtent(&top, &bottom);
  width = (right - left) / kMenuReferenceWidth;
  height = (bottom - top) / kMenuReferenceHeight;
  const float tw = float(box->blockWidth), th = float(box->blockHeight);
  // Text ending at pixel 64 of a 256 wide block gives 0.25; an empty block gives 0.
  uLeft = tw > 0 ? left / tw : 0, uRight = tw > 0 ? right / tw : 0;
  vTop = th > 0 ? top / th : 0, vBottom = th > 0 ? bottom / th : 0;
}
