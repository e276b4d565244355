/*
 * Holds a value as the fraction t and draws it as a bar, a fill and a knob. SetValue, the key
 * steps and Click all write t, and Draw derives the fill's length, its tint and the knob's place
 * from it. Open and Close only set a start, rates and a time; Draw advances them by LapTime, so
 * the animation moves only when the slider is drawn.
 */
#include "frontend/slider.h"

#include "frontend/menu_resources.h"
#include "frontend/menu_screen_quad.h"
#include "platform/device3d.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <algorithm>

namespace {
// The knob stays this far inside the bar's ends.
constexpr float kKnobMin = 0.05f, kKnobMax = 0.95f;
}  // namespace

Slider::Slider() = default;

void Slider::GetSize(float* w, float* h) const {
  *w = width * scaleX;
  *h = height * scaleY;
}

void Slider::SetPosition(float left, float yPosition) {
  x = left + width * scaleX / 2;
  y = yPosition;
}

void Slider::SetValue(float v) {
  if (v < minimum || maximum <= minimum)  // an empty range has one place
    t = 0.0f;
  else if (v > maximum)
    t = 1.0f;
  else
    t = (v - minimum) / (maximum - minimum);
}

void Slider::Increase() { t = std::min(1.0f, t + kSliderStep); }
void Slider::Decrease() { t = std::max(0.0f, t - kSliderStep); }

void Slider::Click(float px, float py) {
  const float full = width * scaleX, half = full / 2;
  // The test uses the resting place x even while the bar slides. For a bar from 0.3 to 0.5, a
  // click at 0.45 gives t = 0.75.
  if (x - half <= px && px <= x + half && y - half <= py && py <= y + half) t = (px - (x - half)) / full;
}

void Slider::Open(float d) {
  const float full = width * scaleX;
  state = Opening;
  // Starts a fifth of the bar's width to the right and reaches x after d seconds: a bar 0.2 wide
  // with d = 0.5 starts 0.04 off and moves at -0.08 a second. d must not be 0, as the rates divide
  // by it.
  animatedX = x + 0.2f * full, animatedY = y;
  rateX = -0.2f * full / d, rateY = 0.0f;
  fade = 0.0f, fadeRate = 1.0f / d;
  animationTimeLeft = d;
}

void Slider::Close(float d) {
  const float full = width * scaleX;
  state = Closing;
  animatedX = x, animatedY = y;
  rateX = 0.2f * full / d, rateY = 0.0f;
  fade = 1.0f, fadeRate = -1.0f / d;
  animationTimeLeft = d;
}

void Slider::Draw() {
  const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
  const float fx = state == Idle ? x : animatedX, fy = state == Idle ? y : animatedY;
  const float px = fx * sw, py = fy * sh;
  const float hw = sw * width * scaleX / 2, hh = sh * height * scaleY / 2;
  const int a = int(fade * 255.0f);
  // Green and blue fall from 256 at t = 0 to 128 at t = 1.
  const int shade = int((2.0f - t) * 128.0f);

  MenuQuadStates states;
  states.sourceBlend = platform::BLEND_SRCALPHA;
  if (MenuElement* bar = FindMenuPicture("fslide")) {
    states.destinationBlend = platform::BLEND_INVSRCALPHA;
    const uint32_t c = PackMenuColour(a, 255, 255, 255);
    const float u = textureOffsetU;
    MenuCorner corners[4];
    RectCorners(px, py, hw, hh, c, u, 0, u + 1, 1, corners);
    DrawMenuScreenQuad(&bar->material, states, corners);
  }
  if (MenuElement* skin = FindMenuPicture("islide")) {
    states.destinationBlend = platform::BLEND_ONE;
    const uint32_t c = PackMenuColour(a, 255, shade, shade);
    // Offset of the fill's right edge from the centre: -hw at t = 0, which leaves no width, 0 at
    // one half and hw at 1.
    const float right = (2 * t - 1) * hw;
    const MenuCorner corners[4] = {{px - hw, py - hh, c, 0, 0}, {px + right, py - hh, c, 1, 0},
                                   {px + right, py + hh, c, 1, 1}, {px - hw, py + hh, c, 0, 1}};
    DrawMenuScreenQuad(&skin->material, states, corners);
  }
  if (MenuElement* knob = FindMenuPicture("attislideD")) {
    knob_.BindElement(knob);
    const float k = std::clamp(t, kKnobMin, kKnobMax);
    knob_.scaleX = 1.0f;
    knob_.scaleY = knob_.height > 0 ? height * scaleY / knob_.height : 1.0f;
    knob_.fade = fade;
    knob_.x = fx + (k - 0.5f) * width * scaleX;
    knob_.y = fy;
    knob_.Draw(DrawAlphaTested, 1, 1, 1);
  }
  const float lap = float(LapTime);
  // The step follows the drawing, so the first picture shows the start pose. Idle is set one draw
  // after the time has run out: with d = 0.5 and laps of 0.25, on the third.
  if (animationTimeLeft > 0.0f) {
    animatedX += lap * rateX, animatedY += lap * rateY;
    fade = std::max(0.0f, fade + lap * fadeRate);
  } else {
    state = Idle;
  }
  animationTimeLeft -= lap;
}
