/*
 * Shows a full-screen picture made of four quads, for a fixed time. The constructor loads the
 * pictures into an owned chain and binds them to the quads by name. Start then sets up the four
 * quads of the chosen variant, and Step draws them once a frame until the timer has run out; both
 * must be given the same variant.
 */
#include "frontend/picture_screens.h"

#include "resources/archive_manager.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr float kFadeInSeconds = 1.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kSlideOffset = 0.1f;
// A 256-pixel quarter covers half of the reference screen each way.
constexpr float kQuarterScaleX = 1.5625f, kQuarterScaleY = 1.171875f;

struct Quarter {
  const char* code;
  float x, y;
};
// In the order of the quads: top-left, top-right, bottom-left, bottom-right.
constexpr Quarter kQuarters[] = {{"gh", 0.25f, 0.25f}, {"dh", 0.75f, 0.25f}, {"gb", 0.25f, 0.75f}, {"db", 0.75f, 0.75f}};
// The loops step through the quads four at a time, so the table and the array size must agree.
static_assert(std::size(kQuarters) * PictureScreens::kPictureCount == PictureScreens::kQuarterCount);

constexpr int kSlidingVariant = 1;

// The picture (0 the first) a variant shows.
int PictureOf(int variant) { return variant == kSlidingVariant ? 1 : 0; }

}  // namespace

PictureScreens::PictureScreens() {
  TheArchiveManager().SelectArchive("Menus");
  for (int p = 0; p < kPictureCount; ++p)
    for (const Quarter& q : kQuarters) {
      char name[16], file[32];
      // The name joins the picture's number, counted from 1, and the quarter's code: p = 0 with
      // "gh" gives im1gh, read from im1gh.tga.
      std::snprintf(name, sizeof name, "im%d%s", p + 1, q.code);
      std::snprintf(file, sizeof file, "%s.tga", name);
      AddPicture(name, file);
    }
  for (int p = 0; p < kPictureCount; ++p)
    for (int i = 0; i < 4; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "im%d%s", p + 1, kQuarters[i].code);
      quarters[p * 4 + i].BindElement(FindPicture(name));
    }
  SetQuarterScale(kQuarterScaleX, kQuarterScaleY);
}

PictureScreens::~PictureScreens() {
  // The next link is saved before the element that holds it is deleted.
  while (MenuElement* e = pictures) {
    pictures = e->next;
    delete e;
  }
}

MenuElement* PictureScreens::AddPicture(const char* name, const char* fileName) {
  auto* e = new MenuElement(name, fileName);
  e->next = pictures;
  pictures = e;
  return e;
}

MenuElement* PictureScreens::FindPicture(const char* name) const {
  for (MenuElement* e = pictures; e; e = e->next)
    if (e->material.name == name) return e;
  return nullptr;
}

void PictureScreens::SetQuarterScale(float sx, float sy) {
  for (MenuQuad& q : quarters) q.scaleX = sx, q.scaleY = sy;
}

void PictureScreens::Start(int variant) {
  shown = 0;
  timer = kShowSeconds;
  // Each picture owns four quads in a row: variant 1 shows picture 1 and so uses quads 4 to 7.
  MenuQuad* quads = &quarters[PictureOf(variant) * 4];
  for (int i = 0; i < 4; ++i) {
    MenuQuad& q = quads[i];
    q.fade = 0.0f;
    q.FadeTo(1.0f, kFadeInSeconds);
    q.y = kQuarters[i].y;
    if (variant == kSlidingVariant) {
      // The left quarters slide from 0.15 to 0.25 and the right ones from 0.65 to 0.75.
      q.x = kQuarters[i].x - kSlideOffset;
      q.MoveTo(kQuarters[i].x, kQuarters[i].y, kSlideSeconds);
    } else {
      q.x = kQuarters[i].x;
    }
  }
}

int PictureScreens::Step(int variant) {
  if (shown > 0) return 1;
  timer -= MenuFrameTime();
  MenuQuad* quads = &quarters[PictureOf(variant) * 4];
  for (int i = 0; i < 4; ++i) {
    MenuQuad& q = quads[i];
    // A timed move overshoots by its last step: the quarter stops at its
    // place instead and is held there.
    if (variant == kSlidingVariant && q.moveTimeLeft <= MenuFrameTime()) {
      q.x = kQuarters[i].x, q.y = kQuarters[i].y;
      q.moveTimeLeft = 0.0f;
    }
    q.Draw(DrawBlend, 1.0f, 1.0f, 1.0f);
  }
  // Tested after drawing, so the frame that passes zero is still shown and returns 0; the next
  // call returns 1.
  if (timer < 0.0f) ++shown;
  return 0;
}
