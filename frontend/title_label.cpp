/*
 * Draws a panel title, as rendered text or as the "Title" picture, over a darkening band as wide
 * as the screen. Open and Close only set the state, the time left and the fade rate; Draw shows
 * the current values first and then advances them by LapTime. The band follows homeY and the
 * settled scale, so it does not take part in the title's animation. Its texture offset is one
 * global that each Draw call moves on.
 */
#include "frontend/title_label.h"

#include "frontend/menu_quad.h"
#include "frontend/menu_resources.h"
#include "frontend/menu_screen_quad.h"
#include "platform/device3d.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <algorithm>

float TitleBandScroll = 0.0f;

namespace {

constexpr int kTitleFont = 2;
constexpr uint32_t kTitleColour = 0xAFFFFF;
constexpr int kTitleLineHeight = 42;
constexpr float kPictureTitleHeight = 0.8f;
constexpr float kBandScrollSpeed = 0.1f;
// A whole number of texture widths, so with a repeating texture the jump back does not show, while
// the offset stays small enough for a float to step finely.
constexpr float kBandScrollWrap = 1000.0f;
constexpr float kBandHeight = 0.7f;  // of the half height, above and below

// Three strips side by side let the corner colours ramp from black to white, stay white, then ramp
// back. With this blend black leaves the background unchanged, so the band fades out towards both
// screen edges. A half height of 30 pixels gives a band 21 pixels above and below homeY.
void DrawBand(float homeY, float hh) {
  MenuElement* band = FindMenuPicture("bando");
  if (!band) return;
  const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
  const float top = sh * homeY - kBandHeight * hh, bottom = sh * homeY + kBandHeight * hh;
  const float s = TitleBandScroll;
  constexpr uint32_t black = 0xFF000000, white = 0xFFFFFFFF;
  const float xs[4] = {0.0f, 0.33f * sw, 0.66f * sw, sw};
  const float us[4] = {s, s + 0.33f, s + 0.66f, s + 1.0f};
  const uint32_t cs[4] = {black, white, white, black};
  MenuQuadStates states;
  states.sourceBlend = platform::BLEND_ZERO;
  states.destinationBlend = platform::BLEND_INVSRCCOLOR;
  for (int i = 0; i < 3; ++i) {
    const MenuCorner corners[4] = {{xs[i], top, cs[i], us[i], 0}, {xs[i + 1], top, cs[i + 1], us[i + 1], 0},
                                   {xs[i + 1], bottom, cs[i + 1], us[i + 1], 1}, {xs[i], bottom, cs[i], us[i], 1}};
    DrawMenuScreenQuad(&band->material, states, corners);
  }
}

}  // namespace

// A picture title ignores the string and leaves `text` without a box. If the picture is not found,
// width and height stay 0.
TitleLabel::TitleLabel(const std::string& title, bool picture) : pictureTitle(picture) {
  if (picture) {
    if (const MenuElement* e = FindMenuPicture("Title")) {
      width = e->GetWidth();
      height = e->GetHeight() * kPictureTitleHeight;
    }
  } else {
    text.Set(title, MenuFonts[kTitleFont], kTitleColour, kTitleLineHeight);
    width = text.width;
    height = text.height;
  }
}

// The remaining animation time may stay as it is: with all rates at zero and the state Idle it
// moves nothing.
void TitleLabel::Reset() {
  x = homeX, y = homeY;
  scaleX = scaleY = 1.0f;
  rateX = rateY = rateScaleX = rateScaleY = 0.0f;
  state = Idle;
  fade = 1.0f, fadeRate = 0.0f;
}

void TitleLabel::GetSize(float* w, float* h) const {
  *w = width * scaleX;
  *h = height * scaleY;
}

void TitleLabel::SetPosition(float px, float py) {
  x = homeX = px;
  y = homeY = py;
}

void TitleLabel::Open(float d) {
  // Draw sizes a text title by the start scale in every state but Idle, so it has to be copied
  // from the settled scale here.
  startScaleX = scaleX, startScaleY = scaleY;
  rateX = rateY = rateScaleX = rateScaleY = 0.0f;
  state = Opening;
  animationTimeLeft = d;
  // With d = 0.5 the fade rises by 2 per second and reaches 1 as the time runs out.
  fade = 0.0f, fadeRate = 1.0f / d;
}

void TitleLabel::Close(float d) {
  if (state == Closing) return;
  state = Closing;
  startScaleX = scaleX, startScaleY = scaleY;
  animationTimeLeft = d;
  rateX = rateY = rateScaleX = rateScaleY = 0.0f;
  // Starts from full brightness, even when an opening was still under way.
  fade = 1.0f, fadeRate = -1.0f / d;
}

void TitleLabel::Draw() {
  const float lap = float(LapTime);
  const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
  TitleBandScroll += kBandScrollSpeed * lap;
  if (TitleBandScroll > kBandScrollWrap) TitleBandScroll -= kBandScrollWrap;

  float hw = sw * scaleX * width / 2, hh = sh * scaleY * height / 2;
  // Drawn before the title so that it lies behind, and before hh is replaced by the animated
  // height.
  DrawBand(homeY, hh);
  if (state != Idle) hw = sw * startScaleX * width / 2, hh = sh * startScaleY * height / 2;

  if (pictureTitle) {
    if (MenuElement* picture = FindMenuPicture("Title")) {
      MenuQuad q;
      q.BindElement(picture);
      q.x = x, q.y = y;
      q.fade = fade;
      // The same factor as in the constructor, so the drawn height matches the one GetSize reports
      // at scale 1.
      q.scaleX = 1.0f, q.scaleY = kPictureTitleHeight;
      q.Draw(DrawAdditive, 1, 1, 1);
    }
  } else if (text.box) {
    // The fade darkens the colour and leaves alpha at 255: a fade of 0.5 gives grey 127.
    const int g = int(fade * 255.0f);
    const uint32_t c = PackMenuColour(255, g, g, g);
    const float cx = sw * x, cy = sh * y;
    MenuCorner corners[4];
    RectCorners(cx, cy, hw, hh, c, text.uLeft, text.vTop, text.uRight, text.vBottom, corners);
    MenuQuadStates states;
    states.setBlend = false;  // the text's own material decides
    DrawMenuScreenQuad(&text.material, states, corners);
  }

  if (state == Idle)
    fade = 1.0f;
  else
    fade = std::clamp(fade + lap * fadeRate, 0.0f, 1.0f);
  if (animationTimeLeft > 0.0f) {
    x += lap * rateX, y += lap * rateY;
    startScaleX += lap * rateScaleX, startScaleY += lap * rateScaleY;
  } else if (state != Closing) {
    state = Idle;
  }
  animationTimeLeft -= lap;
}
