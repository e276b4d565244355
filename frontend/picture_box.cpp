/*
 * Draws a menu picture as a blended quad, placed in screen fractions and faded over time. Open and
 * Close only set the start level and the rates; Draw applies them and then advances them by the
 * frame time, so the fade moves only while the box is drawn.
 */
#include "frontend/picture_box.h"

#include "frontend/menu_quad.h"
#include "frontend/menu_screen_quad.h"
#include "platform/device3d.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <algorithm>

namespace {
// 32 x 32 pixels at 800 x 600.
constexpr float kPictureWidth = 0.04f, kPictureHeight = 0.053333f;
}  // namespace

PictureBox::PictureBox() = default;

void PictureBox::SetPicture(MenuElement* element) {
  picture = element;
  width = kPictureWidth, height = kPictureHeight;
}

void PictureBox::SetScale(float sx, float sy) { scaleX = sx, scaleY = sy; }

void PictureBox::SetPosition(float right, float yPosition) {
  // x is the centre, so half the scaled width is taken off: right 0.5 with width 0.04 and scale
  // 0.8 gives 0.484. A later change of scale needs a new call.
  x = right - width * scaleX / 2;
  y = yPosition;
}

void PictureBox::Open(float d) {
  animationTimeLeft = d;
  state = Opening;
  fade = 0.0f;
  animatedX = x;
  rateX = 0.0f;
  fadeRate = 1.0f / d;
}

void PictureBox::Close(float d) {
  animationTimeLeft = d;
  state = Closing;
  fade = 1.0f;
  animatedX = x;
  rateX = 0.0f;
  fadeRate = -1.0f / d;
}

void PictureBox::Draw() {
  const float cx = state == Idle ? x : animatedX;
  const float level = state == Idle ? intensity : intensity * fade;
  if (picture) {
    const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
    const float px = sw * cx, py = sh * y;
    const float hw = sw * width * scaleX / 2, hh = sh * height * scaleY / 2;
    const uint32_t c = PackMenuColour(int(level * 255.0f), 255, 255, 255);
    MenuCorner corners[4];
    RectCorners(px, py, hw, hh, c, 0, 0, 1, 1, corners);
    MenuQuadStates states;
    states.sourceBlend = platform::BLEND_SRCALPHA;
    states.destinationBlend = platform::BLEND_INVSRCALPHA;
    DrawMenuScreenQuad(&picture->material, states, corners);
  }
  const float lap = float(LapTime);
  animationTimeLeft -= lap;
  if (animationTimeLeft > 0.0f) {
    animatedX += lap * rateX;
    fade = std::clamp(fade + lap * fadeRate, 0.0f, 1.0f);
  } else if (state != Closing) {
    state = Idle;
  }
}
