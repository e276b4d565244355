// The one drawing primitive of the front end: a MenuElement is a named
// picture of the menus with its material, a MenuQuad an animated screen
// rectangle (colour, fade, scale, position, rotation, each with a timed
// change) that shows an element or a part of it in one of six draw modes.
// Positions and sizes are fractions of the screen; a picture of w x h
// pixels is w/800 x h/600 of it.
#pragma once

#include "image/texture/texture.h"
#include "render/material.h"

#include <cstdint>
#include <string>

// The menus' 800 x 600 reference screen.
inline constexpr float kMenuReferenceWidth = 800.0f;
inline constexpr float kMenuReferenceHeight = 600.0f;

// The material flag words of menu pictures and of quads while they draw.
inline constexpr uint32_t kMenuPictureFlags = 0x2002;
inline constexpr uint32_t kMenuColourKeyedFlags = 0x2003;
inline constexpr uint32_t kMenuQuadFlags = 0x2012;
inline constexpr uint32_t kMenuAlphaTestedFlags = 0xA011;
inline constexpr int32_t kMenuAlphaTestReference = 20;

// The texture directory of the menu pictures.
inline constexpr const char* kMenuTextureDirectory = "Datas/Menus/";

enum MenuDrawMode : int {
  DrawAdditive = 0,
  DrawDarken = 1,
  DrawAlphaTested = 2,
  DrawBlend = 3,
  DrawFlat = 4,
  DrawInverseAdditive = 5,
};

class MenuElement {
 public:
  // Loads the picture from the current texture directory (switched to the
  // menus' one first when another is current); the caller has selected the
  // "Menus" archive. A leading '&' in the file name keys the colour.
  MenuElement(const std::string& name, const std::string& fileName);
  ~MenuElement();
  MenuElement(const MenuElement&) = delete;
  MenuElement& operator=(const MenuElement&) = delete;

  float GetWidth() const { return float(texture.surface.width) / kMenuReferenceWidth; }
  float GetHeight() const { return float(texture.surface.height) / kMenuReferenceHeight; }

  std::string fileName;
  Material material;
  Texture texture;
  MenuElement* next = nullptr;  // link in its owner's list
};

class MenuQuad {
 public:
  MenuQuad();  // the defaults; the phase from the random generator

  // Null: nothing bound and size 1 x 1.
  void BindElement(MenuElement* element);
  void BindTexture(Material* m, Texture* t);
  // Shows a part of the texture and keeps its pixel scale: multiplies the
  // size by the rectangle's (a second call multiplies again).
  void SetUVRect(float uLeft, float vTop, float uRight, float vBottom);
  void GetDrawSize(float* w, float* h) const;
  void FadeTo(float target, float duration);
  void ScaleTo(float sx, float sy, float duration);
  void MoveTo(float x, float y, float duration);
  void RotateTo(float target, float duration);
  // Pulses: fade += step x 0.005 while no timed fade runs (not clamped).
  void StepFade(float step);
  // Strictly inside the drawn rectangle (rotation ignored).
  int Contains(float x, float y) const;
  // Advances the timed changes by the frame time (at most 0.5 s) and draws
  // the quad as one flushed draw in `mode`, colour (r, g, b), 1 = full.
  // A quad without a material draws nothing except in DrawFlat.
  void Draw(int mode, float r, float g, float b);

  Material* material = nullptr;  // not owned
  Texture* texture = nullptr;    // not owned
  float phase = 0.0f;
  float x = 0.5f, y = 0.5f;
  float width = 1.0f, height = 1.0f;
  float uLeft = 0.0f, vTop = 0.0f, uRight = 1.0f, vBottom = 1.0f;
  float fade = 1.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float scaleTimeLeft = 0.0f, fadeTimeLeft = 0.0f, moveTimeLeft = 0.0f;
  float scaleRateX = 0.0f, scaleRateY = 0.0f, fadeRate = 0.0f, moveRateX = 0.0f, moveRateY = 0.0f;
  float angle = 0.0f;
  float angleTimeLeft = 0.0f, angleRate = 0.0f;
  float depth = 0.99999f;
};

// The alpha of a fade: 0 at 0, 255 at 1, an ease curve between, periodic
// with 2 fade units outside.
int MenuFadeAlpha(float fade);
// The menus' frame time: LapTime clamped to [0, 0.5] seconds.
float MenuFrameTime();
