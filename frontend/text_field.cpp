/*
 * Keeps one short string, has it rendered into `shown`, and draws it each frame with a shadow, an
 * editing glow and ten additive ghost copies. SetText, AddChar and Backspace change the string,
 * then Rebuild renders it again and hands the new texture to the ghosts. Open, Close, Dim and
 * Brighten only set start values and timers; Draw counts the field's own timers down by LapTime. A
 * masked field keeps what was typed in realText and shows asterisks. Positions and sizes are
 * fractions of the screen until Draw turns them into pixels.
 */
#include "frontend/text_field.h"

#include "frontend/menu_resources.h"
#include "frontend/menu_screen_quad.h"
#include "platform/device3d.h"
#include "shell/clock.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFieldFont = 4;
constexpr uint32_t kFieldColour = 0xFFFFFF;
constexpr int kFieldLineHeight = 24;
constexpr float kGlowSpeed = 1.5f;  // per second, in and out
constexpr int kShadowShade = 155;
// Eight blanks stand in for an empty password, so there is still a text to render.
const std::string kEmptyMasked(TextField::kMaskedLength, ' ');

}  // namespace

TextField::TextField(const std::string& t, bool isMasked) : text(t), masked(isMasked) {
  displayText = masked ? kEmptyMasked : text;
  for (MenuQuad*& g : ghosts) g = new MenuQuad;
  Rebuild();
}

TextField::~TextField() {
  for (MenuQuad* g : ghosts) delete g;
}

// Must follow each change of displayText that is to be seen: the ghosts hold pointers to the
// material and texture of `shown`, and both those and the texture rectangle may differ after Set.
void TextField::Rebuild() {
  shown.Set(displayText, MenuFonts[kFieldFont], kFieldColour, kFieldLineHeight);
  textWidth = shown.width, textHeight = shown.height;
  uLeft = shown.uLeft, vTop = shown.vTop, uRight = shown.uRight, vBottom = shown.vBottom;
  for (MenuQuad* g : ghosts) {
    g->BindTexture(&shown.material, shown.texture());
    g->SetUVRect(uLeft, vTop, uRight, vBottom);
  }
}

// The ghosts let go of the texture together with the box, so none still points at a picture that
// was dropped. Draw skips shadow and text until the next Rebuild.
void TextField::DropBox() {
  shown.box.reset();
  for (MenuQuad* g : ghosts) g->BindTexture(nullptr, nullptr);
}

// Clears `closed`, which Open leaves alone, so a closed field needs this before its text can show
// again. A zero openDuration makes Draw treat the field as fully open. An unmasked field keeps its
// text.
void TextField::Reset() {
  closed = 0;
  openDuration = openTimeLeft = 0.0f;
  if (masked) {
    realText.clear();
    displayText = kEmptyMasked;
    Rebuild();
  }
}

void TextField::GetSize(float* w, float* h) const {
  *w = MenuReferenceTextWidth * scaleX;
  *h = MenuReferenceTextHeight * scaleY;
}

void TextField::SetPosition(float left, float yPosition) {
  centreX = left + MenuReferenceTextWidth / 2;
  centreY = yPosition;
}

// Works whether or not the field is being edited. Longer input is cut to 8 characters when masked,
// otherwise to 12.
void TextField::SetText(const std::string& t) {
  if (masked) {
    realText = t.substr(0, kMaskedLength);
    displayText.assign(realText.size(), '*');
  } else {
    displayText = t.substr(0, kShownLength);
  }
  Rebuild();
}

void TextField::AddChar(char c) {
  if (!editing) return;
  if (masked) {
    if (realText.size() >= kMaskedLength) return;
    realText += c;
    displayText.assign(realText.size(), '*');
  } else {
    if (displayText.size() >= kShownLength) return;
    displayText += c;
  }
  Rebuild();
}

void TextField::Backspace() {
  if (!editing) return;
  // The string edited is the one holding the real characters; in a masked field the asterisks are
  // then made again from its length.
  std::string& s = masked ? realText : displayText;
  if (s.empty()) return;
  s.pop_back();
  if (masked) {
    if (s.empty()) {
      DropBox();
      // The blanks are stored but not rendered, so nothing shows until the next AddChar, which
      // replaces them with one asterisk.
      displayText = kEmptyMasked;
      return;
    }
    displayText.assign(s.size(), '*');
  } else if (s.empty()) {
    DropBox();
    return;
  }
  Rebuild();
}

void TextField::Open(float d) {
  for (int i = 0; i < kGhostCount; ++i) {
    MenuQuad& g = *ghosts[i];
    // Ghosts finish one after another: with d = 1, ghost 0 takes 0.3 s and ghost 9 takes 0.9 * 0.7
    // + 0.3 = 0.93 s.
    const float t = 0.1f * float(i) * (d - 0.3f) + 0.3f;
    g.x = centreX, g.y = centreY;
    g.MoveTo(centreX, centreY, t);
    // At scaleY 1 the ghosts start between 1.3 and 3.1 times the text height and shrink onto it.
    g.scaleX = scaleX, g.scaleY = 0.2f * float(i) + scaleY + 0.3f;
    g.ScaleTo(scaleX, scaleY, t);
    g.fade = 0.0f;
    g.FadeTo(0.5f, t);
  }
  openDuration = openTimeLeft = d;
}

// The text and shadow vanish at once, because Draw tests `closed`; only the ghosts play the
// closing, squeezed to a tenth of the width while they grow taller and fade. A second call returns
// early and so cannot restart them.
void TextField::Close(float d) {
  if (closed) return;
  for (int i = 0; i < kGhostCount; ++i) {
    MenuQuad& g = *ghosts[i];
    const float t = 0.1f * float(i) * (d - 0.3f) + 0.3f;
    g.x = centreX, g.y = centreY;
    g.scaleX = scaleX, g.scaleY = scaleY;
    g.ScaleTo(0.1f, 0.1f * float(i) + scaleY + 0.5f, t);
    g.fade = 0.5f;
    g.FadeTo(0.0f, t);
  }
  closed = 1;
}

void TextField::HighlightTo(float target, float d) {
  highlightTimeLeft = d;
  // Change per second: from 1.0 to 0.5 in 0.25 s gives -2. Draw applies it only while
  // highlightTimeLeft is above zero.
  highlightRate = (target - highlight) / d;
}

void TextField::Dim(float d) { HighlightTo(0.5f, d); }
void TextField::Brighten(float d) { HighlightTo(1.0f, d); }

void TextField::Draw() {
  const float lap = float(LapTime);
  const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
  const float cx = sw * centreX, cy = sh * centreY;
  const float hw = sw * textWidth * scaleX / 2, hh = sh * textHeight * scaleY / 2;
  openTimeLeft -= lap;
  highlightTimeLeft -= lap;
  if (highlightTimeLeft > 0.0f) highlight = std::clamp(highlight + lap * highlightRate, 0.0f, 1.0f);

  if (glow > 0.0f) {
    const int a = int(glow * intensity * 128.0f);
    // Swings between 0 and 120, so the largest colour value below is 120 + 105 = 225 and stays
    // within a byte.
    const int p = int(std::fabs(std::sin(4.0 * GameTimeNow())) * 120.0);
    const uint32_t warm = PackMenuColour(a, p + 55, 155, p + 25), cool = PackMenuColour(a, p + 55, 155, p + 105);
    const MenuCorner corners[4] = {{cx - hw, cy - hh, warm},
                                   {cx + hw + 0.01f * sw, cy - hh, cool},
                                   {cx + hw + 0.01f * sw, cy + hh + 0.01f * sh, warm},
                                   {cx - hw, cy + hh + 0.01f * sh, cool}};
    Material untextured;
    untextured.flags = kMenuPictureFlags;
    untextured.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    MenuQuadStates states;
    states.sourceBlend = platform::BLEND_SRCALPHA;
    states.destinationBlend = platform::BLEND_INVSRCALPHA;
    states.textured = false;
    states.z = 1.0f - kMenuQuadDepth, states.rhw = kMenuQuadDepth;
    DrawMenuScreenQuad(&untextured, states, corners);
  }
  // A full swing takes two thirds of a second. Closing makes the glow fade even if `editing` is
  // still set.
  glow = std::clamp(glow + (editing && !closed ? kGlowSpeed : -kGlowSpeed) * lap, 0.0f, 1.0f);

  if (shown.box) {
    MenuCorner c[4];
    if (!closed) {
      // The shadow deepens while the field opens; never opened counts as open.
      const float opened = openDuration > 0.0f ? std::clamp(1.0f - openTimeLeft / openDuration, 0.0f, 1.0f) : 1.0f;
      // Half open, with highlight and intensity at 1, this gives 77. The minimum holds the shade
      // at 155 when intensity is above 1.
      const int d = std::min(kShadowShade, int(opened * highlight * intensity * float(kShadowShade)));
      Material shadow;
      shadow.flags = kMenuPictureFlags;
      shadow.texture = shown.texture();
      RectCorners(cx + 0.00625f * sw, cy + sh / 120.0f, hw, hh, PackMenuColour(255, d, d, d), uLeft, vTop, uRight,
                  vBottom, c);
      MenuQuadStates darken;
      darken.sourceBlend = platform::BLEND_ZERO;
      // The background is multiplied by one minus the source colour, so black texels leave it
      // unchanged and bright ones darken it.
      darken.destinationBlend = platform::BLEND_INVSRCCOLOR;
      darken.z = 1.0f - kMenuQuadDepth, darken.rhw = kMenuQuadDepth;
      DrawMenuScreenQuad(&shadow, darken, c);
      // Until the opening time has run out, the ghosts alone stand for the text.
      if (openTimeLeft <= 0.0f) {
        const int level = int(highlight * intensity * 255.0f);
        RectCorners(cx, cy, hw, hh, PackMenuColour(255, level, level, level), uLeft, vTop, uRight, vBottom, c);
        MenuQuadStates own;
        own.setBlend = false;
        own.z = 1.0f - kMenuQuadDepth, own.rhw = kMenuQuadDepth;
        DrawMenuScreenQuad(&shown.material, own, c);
      }
    }
  }
  // Outside the tests for box and `closed`, since the closing animation is drawn here.
  for (MenuQuad* g : ghosts)
    if (g->scaleTimeLeft > 0.0f) g->Draw(DrawAdditive, 4.0f * intensity, 0.9f * intensity, 0.2f * intensity);
}
