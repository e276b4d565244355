/*
 * Builds and draws the moving backdrop of the menus. The constructor points the texture manager at
 * the menu pictures, then makes named elements and binds quads to them; the page owns both. Each
 * Draw runs two sprite passes, one mirrored and one in place, blends the quarters over them and
 * lays the black overlay on top. Open and Close only set timers, which Draw reads and then counts
 * down by LapTime; once a closing page's time is up, Draw does nothing.
 */
#include "frontend/menu_page.h"

#include "frontend/menu_screen_quad.h"
#include "image/texture/texture_manager.h"
#include "platform/device3d.h"
#include "platform/random.h"
#include "resources/archive_manager.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <iterator>

// Zero means mirrored, so the first pass is a mirrored one. Each pass flips the flag and Draw
// makes two, so a whole frame leaves it unchanged.
int MenuPageMirror = 0;

namespace {

constexpr const char* kPageDirectory = "datas/menus/";
// A 256-pixel quarter covers 256/255 of half the screen.
constexpr float kQuarterScaleX = 1.5686275f, kQuarterScaleY = 1.1764706f;

struct QuarterRow {
  const char* element;
  const char* file;
  float x, y;
};
constexpr QuarterRow kQuarters[] = {
    {"FondBG", "FondBG.tga", 0.25f, 0.75f},
    {"FondBD", "FondBD.tga", 0.75f, 0.75f},
    {"FondHG", "FondHG.tga", 0.25f, 0.25f},
    {"FondHD", "FondHD.tga", 0.75f, 0.25f},
};
static_assert(std::size(kQuarters) == MenuPage::kQuarterCount);

struct DriftRow {
  float left, right, speed, fadeStep;
};
constexpr DriftRow kDrift[] = {
    {0.0f, 1.0f, 0.059f, 0.13f},   {-0.1f, 1.2f, -0.067f, 0.35f}, {-0.2f, 1.0f, 0.058f, 0.17f},
    {-0.2f, 1.1f, -0.054f, 0.25f}, {-0.1f, 1.0f, 0.044f, 0.19f},  {-0.1f, 1.1f, -0.035f, 0.31f},
    {-0.2f, 1.2f, -0.041f, 0.27f}, {-0.2f, 1.1f, 0.023f, 0.18f},  {-0.3f, 1.3f, -0.054f, 0.21f},
    {-0.5f, 1.4f, 0.037f, 0.14f},  {-0.1f, 1.0f, 0.07f, 0.11f},   {-0.2f, 1.2f, -0.082f, 0.32f},
    {-0.2f, 1.1f, 0.11f, 0.23f},   {-0.2f, 1.3f, -0.108f, 0.21f}, {-0.3f, 1.0f, -0.076f, 0.26f},
    {-0.3f, 1.1f, 0.05f, 0.09f},   {-0.2f, 1.2f, -0.062f, 0.22f}, {-0.2f, 1.1f, 0.058f, 0.13f},
    {-0.1f, 1.3f, -0.088f, 0.21f}, {-0.3f, 1.0f, 0.088f, 0.36f},
};
static_assert(std::size(kDrift) == MenuPage::kSpriteCount);

float RandomUnit() { return float(platform::Rand()) / 32767.0f; }

// Wraps a sprite once it is half its width past the limit it drifts towards. The jump is the span
// plus a full width, which keeps the overshoot: with limits 0 and 1 and w = 0.2, x = 1.11 becomes
// -0.09.
void DriftSprite(MenuQuad& sprite, const DriftRow& row) {
  float w, h;
  sprite.GetDrawSize(&w, &h);
  float x = sprite.x + row.speed * float(LapTime);
  if (row.speed > 0.0f) {
    if (x > row.right + w / 2) x -= (row.right - row.left) + w;
  } else if (x < row.left - w / 2) {
    x += (row.right - row.left) + w;
  }
  sprite.x = x;
  sprite.StepFade(row.fadeStep);
}

}  // namespace

MenuPage::MenuPage() {
  if (TextureManager* tm = GlobalTextureManager) {
    if (tm->CurrentPath() != kPageDirectory) {
      tm->SetDirectory(kPageDirectory);
    }
    TheArchiveManager().SelectArchive("Menus");
    tm->UseCurrentArchive();
  }
  CreateQuarters();
  CreateDriftSprites();
}

MenuPage::~MenuPage() {
  while (elements) {
    MenuElement* next = elements->next;
    delete elements;
    elements = next;
  }
  for (MenuQuad* q : quarters) delete q;
  for (MenuQuad* s : sprites) delete s;
}

// Prepends, so of two elements with the same name FindElement returns the one added later.
void MenuPage::AddElement(const std::string& name, const std::string& file) {
  MenuElement* e = new MenuElement(name, file);
  e->next = elements;
  elements = e;
}

MenuElement* MenuPage::FindElement(const std::string& name) const {
  for (MenuElement* e = elements; e; e = e->next)
    if (e->material.name == name) return e;
  return nullptr;
}

void MenuPage::CreateQuarters() {
  for (int i = 0; i < kQuarterCount; ++i) {
    AddElement(kQuarters[i].element, kQuarters[i].file);
    MenuQuad* q = new MenuQuad;
    q->BindElement(FindElement(kQuarters[i].element));
    q->scaleX = kQuarterScaleX, q->scaleY = kQuarterScaleY;
    q->x = kQuarters[i].x, q->y = kQuarters[i].y;
    quarters[i] = q;
  }
}

void MenuPage::CreateDriftSprites() {
  // Element "Passage1" shows Passage.tga and "Passage2" Passage1.tga.
  AddElement("Passage1", "Passage.tga");
  AddElement("Passage2", "Passage1.tga");
  MenuElement* even = FindElement("Passage1");
  MenuElement* odd = FindElement("Passage2");
  for (int i = 0; i < kSpriteCount; ++i) {
    MenuQuad* s = new MenuQuad;
    s->BindElement(i % 2 == 0 ? even : odd);
    s->x = RandomUnit();
    s->y = RandomUnit();
    s->fade = RandomUnit();
    s->scaleX = s->scaleY = RandomUnit() * 1.5f + 0.5f;
    sprites[i] = s;
  }
}

// The fade takes only half of d: Open(1) starts fadeLeft at 0.5.
void MenuPage::Open(float d) {
  timeLeft = duration = d;
  fadeLeft = fadeDuration = d / 2;
}

// Here the fade lasts the whole of d. With d = 0 Draw returns before it would divide by
// fadeDuration.
void MenuPage::Close(float d) {
  closing = 1;
  timeLeft = fadeLeft = fadeDuration = duration = d;
}

void MenuPage::DrawDriftSprites() {
  // Each pass moves the sprites, so the two passes of a Draw carry them 2 * speed * LapTime.
  for (int i = 0; i < kSpriteCount; ++i) DriftSprite(*sprites[i], kDrift[i]);
  for (MenuQuad* s : sprites) {
    if (MenuPageMirror) {
      s->Draw(DrawAdditive, 1.0f, 1.0f, 1.0f);
    } else {
      const float x = s->x, y = s->y;
      // Mirrored for this draw only: (0.2, 0.7) shows at (0.8, 0.3), then the true position is put
      // back for the next drift step.
      s->x = 1.0f - x, s->y = 1.0f - y;
      s->Draw(DrawAdditive, 1.0f, 1.0f, 1.0f);
      s->x = x, s->y = y;
    }
  }
  MenuPageMirror = !MenuPageMirror;
}

void MenuPage::DrawQuarters() {
  for (MenuQuad* q : quarters) {
    q->fade = 1.0f;
    q->Draw(DrawBlend, 1.0f, 1.0f, 1.0f);
  }
}

void MenuPage::Draw() {
  if (timeLeft <= 0.0f && closing) return;
  DrawDriftSprites();
  DrawDriftSprites();
  DrawQuarters();
  // Closing goes from clear to black, opening from black to clear. After Close(0.8), 0.2 left
  // gives 1 - 0.25 = 0.75.
  if (closing) {
    if (fadeLeft < 0.0f) fadeLeft = 0.0f;
    DrawFadeOverlay(1.0f - fadeLeft / fadeDuration);
  } else if (fadeLeft > 0.0f) {
    DrawFadeOverlay(fadeLeft / fadeDuration);
  }
  timeLeft -= float(LapTime);
  fadeLeft -= float(LapTime);
}

void MenuPage::DrawFadeOverlay(float a) {
  Material overlay;
  overlay.flags = kMenuPictureFlags;
  overlay.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  const float r = float(ScreenWidth - 1), b = float(ScreenHeight - 1);
  // Only the top byte, alpha, is set; the zero colour bytes make the overlay black. a = 0.5
  // truncates to 127.
  const uint32_t colour = PackMenuComponent(int(a * 255.0f)) << 24;
  const MenuCorner corners[4] = {{0, 0, colour}, {r, 0, colour}, {r, b, colour}, {0, b, colour}};
  MenuQuadStates states;
  states.sourceBlend = platform::BLEND_SRCALPHA;
  states.destinationBlend = platform::BLEND_INVSRCALPHA;
  states.textured = false;
  DrawMenuScreenQuad(&overlay, states, corners);
}
