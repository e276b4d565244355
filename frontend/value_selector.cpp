/*
 * Shows the current value of an OptionList and animates the steps between values. SetList,
 * SetIndex and Change all go through Refresh, which copies the size and texture rectangle of the
 * value's text and binds its texture to the ghosts. Change, Open and Close then start the ghosts
 * and set hideTimeLeft, during which Draw leaves out the plain value. The list owns the texts, so
 * it must outlive its use here.
 */
#include "frontend/value_selector.h"

#include "frontend/menu_screen_quad.h"
#include "frontend/option_list.h"
#include "media/game/sound_manager.h"
#include "platform/device3d.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <algorithm>

namespace {
// Shorter than the ghosts' run, which lasts up to 0.03 * 9 + 0.3 = 0.57 s, so the plain value
// returns while the last ones are still arriving.
constexpr float kHideAfterChange = 0.4f;
constexpr float kGhostSpacing = 0.05f;
constexpr int kChangeVolume = 100;
}  // namespace

ValueSelector::ValueSelector() {
  for (MenuQuad*& g : ghosts) g = new MenuQuad;
}

ValueSelector::~ValueSelector() {
  for (MenuQuad* g : ghosts) delete g;
}

void ValueSelector::SetList(OptionList* l) {
  list = l;
  Refresh();
}

void ValueSelector::SetIndex(int i) {
  index = i;
  Refresh();
}

void ValueSelector::Refresh() {
  const MenuText* text = list ? list->GetValueText(index) : nullptr;
  // Without a text for the index, the former size and ghost textures stay in place.
  if (!text) return;
  width = text->width, height = text->height;
  uLeft = text->uLeft, uRight = text->uRight, vTop = text->vTop, vBottom = text->vBottom;
  for (MenuQuad* g : ghosts) {
    g->BindTexture(const_cast<Material*>(&text->material), text->texture());
    g->SetUVRect(uLeft, vTop, uRight, vBottom);
  }
}

// Gives 0 without a list, and also when the list answers with a negative index.
int ValueSelector::ReportedIndex() const { return list ? std::max(list->Index(index), 0) : 0; }

void ValueSelector::GetSize(float* w, float* h) const {
  float mw = 0.0f, mh = 0.0f;
  if (list) list->GetMaxSize(&mw, &mh);
  *w = mw * scaleX;
  *h = mh * scaleY;
}

// Centres on the widest value, so x stays put whichever value is shown: left 0.5, widest 0.2 and
// scale 0.8 give 0.58. Set the list and scale first, as both enter the result.
void ValueSelector::SetPosition(float left, float yPosition) {
  float mw = 0.0f, mh = 0.0f;
  if (list) list->GetMaxSize(&mw, &mh);
  x = left + scaleX * mw / 2;
  y = yPosition;
}

void ValueSelector::Change(int step, const char* sound, float side) {
  // `cooldown` counts up from the last change; a step that comes too early makes no sound either.
  if (cooldown < kValueSelectorCooldown) return;
  GameSoundManager.PlaySound2D(sound, kChangeVolume, 1);
  cooldown = 0.0f;
  index += step;
  if (list && list->capacity > 0) index = list->Index(index);
  // Has to come before the loop, which spaces the ghosts by the new value's width.
  Refresh();
  for (int i = 0; i < kGhostCount; ++i) {
    MenuQuad& g = *ghosts[i];
    const float t = 0.03f * float(i) + 0.3f;
    // Ghost 9 starts 0.45 of the value's width away, to the left for Next and to the right for
    // Previous.
    g.x = x + side * float(i) * width * kGhostSpacing, g.y = y;
    g.MoveTo(x, y, t);
    // Zero height makes each ghost unfold from a flat line.
    g.scaleX = kGhostSpacing * float(i) + scaleX + 0.1f, g.scaleY = 0.0f;
    g.ScaleTo(scaleX, scaleY, t);
    g.fade = 0.0f;
    // Full ghost brightness is reached 0.2 s before the ghost arrives.
    g.FadeTo(0.5f, 0.03f * float(i) + 0.1f);
  }
  hideTimeLeft = kHideAfterChange;
}

void ValueSelector::Next() { Change(1, "menus/MENU_EFF_STEREO_09", -1.0f); }
void ValueSelector::Previous() { Change(-1, "menus/MENU_EFF_STEREO_090", 1.0f); }

void ValueSelector::Open(float d) {
  for (int i = 0; i < kGhostCount; ++i) {
    MenuQuad& g = *ghosts[i];
    const float t = 0.1f * float(i) * (d - 0.3f) + 0.3f;
    g.x = x, g.y = y;
    g.scaleX = 0.15f * float(i) + scaleX + 0.3f, g.scaleY = 0.05f * float(i) + scaleY;
    g.ScaleTo(scaleX, scaleY, t);
    g.fade = 0.0f;
    g.FadeTo(0.5f, t);
  }
  // The plain value appears only when the opening time is over.
  hideTimeLeft = d;
}

void ValueSelector::Close(float d) {
  for (int i = 0; i < kGhostCount; ++i) {
    MenuQuad& g = *ghosts[i];
    const float t = 0.1f * float(i) * (d - 0.3f) + 0.3f;
    g.x = x + float(i) * width * kGhostSpacing, g.y = y;
    g.scaleX = scaleX, g.scaleY = scaleY;
    g.ScaleTo(scaleX, 0.0f, t);
    g.fade = 0.5f;
    g.FadeTo(0.0f, t);
  }
  // Keeps the value hidden for one second beyond the closing; a selector still drawn after that
  // shows it again.
  hideTimeLeft = d + 1.0f;
}

void ValueSelector::Draw() {
  const MenuText* text = list ? list->GetValueText(index) : nullptr;
  if (hideTimeLeft <= 0.0f && text) {
    const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
    const float cx = sw * x, cy = sh * y;
    const float hw = sw * width * scaleX / 2, hh = sh * height * scaleY / 2;
    // The drop shadow darkens by the value's picture.
    Material shadow;
    shadow.flags = kMenuPictureFlags;
    shadow.texture = const_cast<Texture*>(text->texture());
    MenuCorner c[4];
    // On a 640 by 480 screen the shadow lies about 4 pixels right and 4 down.
    RectCorners(cx + 0.00625f * sw, cy + sh / 120.0f, hw, hh, 0xFFFFFFFF, uLeft, vTop, uRight, vBottom, c);
    MenuQuadStates darken;
    darken.sourceBlend = platform::BLEND_ZERO;
    darken.destinationBlend = platform::BLEND_INVSRCCOLOR;
    DrawMenuScreenQuad(&shadow, darken, c);
    RectCorners(cx, cy, hw, hh, 0xFFFFFFFF, uLeft, vTop, uRight, vBottom, c);
    MenuQuadStates own;
    own.setBlend = false;
    DrawMenuScreenQuad(&text->material, own, c);
  }
  for (MenuQuad* g : ghosts)
    if (g->scaleTimeLeft > 0.0f) g->Draw(DrawAdditive, 1.0f, 0.3f, 0.0f);
  const float lap = float(LapTime);
  // Both timers move after drawing, so the first frame after a change still has the full hiding
  // time.
  cooldown += lap;
  hideTimeLeft -= lap;
}
