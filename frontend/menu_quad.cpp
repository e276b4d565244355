/*
 * Loads menu pictures and draws them as animated rectangles. A MenuElement owns a texture and its
 * material; a MenuQuad borrows both and takes its size from the picture. The timed calls only
 * store a rate and a time left, and MenuQuad::Draw applies them, so a quad that is not drawn
 * stands still. Draw then builds corners and colour, changes the shared material's flags for the
 * chosen mode, draws through DrawMenuScreenQuad and puts the flags back.
 */
#include "frontend/menu_quad.h"

#include "frontend/menu_screen_quad.h"
#include "image/texture/texture_manager.h"
#include "platform/device3d.h"
#include "platform/random.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <numbers>

namespace {

// After a long stall an animation moves on by at most this many seconds instead of jumping to its
// end.
constexpr float kMaxFrameTime = 0.5f;
constexpr float kStepFadeUnit = 0.005f;

struct ModeStates {
  uint32_t source, destination;
  MenuAlpha alpha;
};

// Blend factors and stage-0 alpha of the modes, by MenuDrawMode.
constexpr ModeStates kModeStates[] = {
    {platform::BLEND_SRCALPHA, platform::BLEND_ONE, MenuAlpha::Vertex},               // DrawAdditive
    {platform::BLEND_ZERO, platform::BLEND_INVSRCCOLOR, MenuAlpha::Vertex},           // DrawDarken
    {platform::BLEND_SRCALPHA, platform::BLEND_INVSRCALPHA, MenuAlpha::TextureTimesVertex},  // DrawAlphaTested
    {platform::BLEND_SRCALPHA, platform::BLEND_INVSRCALPHA, MenuAlpha::TextureTimesVertex},  // DrawBlend
    {platform::BLEND_SRCALPHA, platform::BLEND_INVSRCALPHA, MenuAlpha::Vertex},       // DrawFlat
    {platform::BLEND_INVSRCALPHA, platform::BLEND_ONE, MenuAlpha::Vertex},            // DrawInverseAdditive
};
// Draw indexes the table with the mode, so the rows must keep the enum's order and a new mode
// needs its own row.
static_assert(std::size(kModeStates) == DrawInverseAdditive + 1);

}  // namespace

// The cosine runs from -1 at fade 0 to 1 at fade 1, which is shifted and scaled to 0..255 and cut
// to an integer: 0.25 gives 37 and 0.5 gives 127. Values past 1 turn back down, which lets
// StepFade pulse without a clamp.
int MenuFadeAlpha(float fade) {
  return int((std::cos((fade + 1.0f) * std::numbers::pi_v<float>) + 1.0f) * 127.5f);
}

float MenuFrameTime() { return std::clamp(float(LapTime), 0.0f, kMaxFrameTime); }

MenuElement::MenuElement(const std::string& name, const std::string& file) : fileName(file) {
  const bool keyed = !file.empty() && file[0] == '&';
  material.name = name;
  material.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  // The material points into this same object, so an element must stay at its address; copying is
  // deleted for that reason too.
  material.texture = &texture;
  material.flags = keyed ? kMenuColourKeyedFlags : kMenuPictureFlags;
  if (!keyed) material.alphaReference = 0;
  if (TextureManager* tm = GlobalTextureManager) {
    if (tm->CurrentPath() != kMenuTextureDirectory) {
      tm->SetDirectory(kMenuTextureDirectory);
    }
    tm->LoadTexture(file, texture);
  } else {
    // Without a texture manager the element still gets a generated texture to show.
    MakeCheckerboardTexture(texture, 0);
  }
}

MenuElement::~MenuElement() { texture.surface.Uninitialize(); }

MenuQuad::MenuQuad() : phase(float(platform::Rand()) / 32767.0f * 100.0f) {}

// Binding sets the size but leaves the texture rectangle as it was.
void MenuQuad::BindElement(MenuElement* element) {
  if (!element) {
    material = nullptr, texture = nullptr;
    width = height = 1.0f;
    return;
  }
  material = &element->material;
  texture = &element->texture;
  width = element->GetWidth();
  height = element->GetHeight();
}

void MenuQuad::BindTexture(Material* m, Texture* t) {
  material = m;
  texture = t;
  if (!t) {
    width = height = 1.0f;
    return;
  }
  width = float(t->surface.width) / kMenuReferenceWidth;
  height = float(t->surface.height) / kMenuReferenceHeight;
}

// Call this after binding, because binding overwrites the size. A 400-pixel picture is 0.5 wide;
// showing u from 0 to 0.5 makes it 0.25.
void MenuQuad::SetUVRect(float l, float t, float r, float b) {
  uLeft = l, vTop = t, uRight = r, vBottom = b;
  width *= r - l;
  height *= b - t;
}

void MenuQuad::GetDrawSize(float* w, float* h) const {
  *w = width * scaleX;
  *h = height * scaleY;
}

void MenuQuad::FadeTo(float target, float duration) {
  fadeTimeLeft = duration;
  fadeRate = (target - fade) / duration;
}

void MenuQuad::ScaleTo(float sx, float sy, float duration) {
  scaleTimeLeft = duration;
  scaleRateX = (sx - scaleX) / duration;
  scaleRateY = (sy - scaleY) / duration;
}

void MenuQuad::MoveTo(float tx, float ty, float duration) {
  moveTimeLeft = duration;
  moveRateX = (tx - x) / duration;
  moveRateY = (ty - y) / duration;
}

void MenuQuad::RotateTo(float target, float duration) {
  angleTimeLeft = duration;
  angleRate = (target - angle) / duration;
}

void MenuQuad::StepFade(float step) {
  if (fadeTimeLeft <= 0.0f) fade += step * kStepFadeUnit;
}

int MenuQuad::Contains(float px, float py) const {
  float w, h;
  GetDrawSize(&w, &h);
  return x - w / 2 < px && px < x + w / 2 && y - h / 2 < py && py < y + h / 2 ? 1 : 0;
}

void MenuQuad::Draw(int mode, float r, float g, float b) {
  const float dt = MenuFrameTime();
  // The frame that uses up a timer is applied in full, so scale, position and angle can end
  // slightly past their targets; the fade is clamped to 0..1. The timers run before the material
  // check, so an unbound quad keeps animating.
  if (scaleTimeLeft > 0.0f) {
    scaleX += dt * scaleRateX, scaleY += dt * scaleRateY;
    scaleTimeLeft -= dt;
  }
  if (moveTimeLeft > 0.0f) {
    x += dt * moveRateX, y += dt * moveRateY;
    moveTimeLeft -= dt;
  }
  if (fadeTimeLeft > 0.0f) {
    fade = std::clamp(fade + dt * fadeRate, 0.0f, 1.0f);
    fadeTimeLeft -= dt;
  }
  if (angleTimeLeft > 0.0f) {
    angle += dt * angleRate;
    angleTimeLeft -= dt;
  }
  // Every mode but DrawFlat shows the bound material; without one (after
  // a DrawFlat, or never bound) there is nothing to show.
  if (mode != DrawFlat && !material) return;

  const float hw = width * scaleX / 2, hh = height * scaleY / 2;
  float cx[4], cy[4];
  if (angle == 0.0f) {
    const float sx[4] = {-hw, hw, hw, -hw}, sy[4] = {-hh, -hh, hh, hh};
    std::copy(sx, sx + 4, cx), std::copy(sy, sy + 4, cy);
  } else {
    // The rotated corners lie a quarter turn apart on a circle whose radius is half the diagonal:
    // half sides 0.03 and 0.04 give 0.05.
    const float radius = std::sqrt(hw * hw + hh * hh);
    constexpr float q = std::numbers::pi_v<float> / 4;
    const float at[4] = {angle + 3 * q, angle + q, angle - q, angle - 3 * q};
    for (int i = 0; i < 4; ++i) cx[i] = radius * std::cos(at[i]), cy[i] = radius * std::sin(at[i]);
  }
  const float sw = float(ScreenWidth), sh = float(ScreenHeight);

  int a = MenuFadeAlpha(fade);
  int ri = int(r * 255.0f), gi = int(g * 255.0f), bi = int(b * 255.0f);
  // This blend multiplies the screen by one minus the source colour and ignores source alpha, so
  // the fade has to scale the colour instead. White at fade 0.5 becomes 127 and darkens the screen
  // by about half.
  if (mode == DrawDarken) {
    a = 255;
    ri = int(r * fade * 255.0f), gi = int(g * fade * 255.0f), bi = int(b * fade * 255.0f);
  }
  const uint32_t colour = PackMenuColour(a, ri, gi, bi);

  Material flat;
  // Other quads may share the material, so its flags are saved here and restored after the draw.
  const uint32_t savedFlags = material ? material->flags : 0;
  if (mode == DrawFlat) {
    flat.flags = kMenuQuadFlags;
    material = &flat;
  } else if (mode == DrawAlphaTested) {
    material->flags = kMenuAlphaTestedFlags;
    material->alphaReference = kMenuAlphaTestReference;
  } else {
    material->flags = kMenuQuadFlags;
  }

  MenuQuadStates states;
  if (mode >= 0 && mode <= DrawInverseAdditive) {
    states.sourceBlend = kModeStates[mode].source;
    states.destinationBlend = kModeStates[mode].destination;
    states.alpha = kModeStates[mode].alpha;
  } else {
    // A mode outside the table keeps the blend that the material bind chose.
    states.setBlend = false;
  }
  states.textured = mode != DrawFlat;
  states.z = 1.0f - depth;
  states.rhw = depth;
  const float us[4] = {uLeft, uRight, uRight, uLeft}, vs[4] = {vTop, vTop, vBottom, vBottom};
  MenuCorner corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = {x * sw + cx[i] * sw, y * sh + cy[i] * sh, colour, us[i], vs[i]};
  DrawMenuScreenQuad(material, states, corners);

  // The flat material lives on this function's stack, so the pointer to it must be dropped before
  // returning. A picture bound earlier has to be bound again after a DrawFlat.
  if (mode == DrawFlat)
    material = nullptr;
  else
    material->flags = savedFlags;
}
