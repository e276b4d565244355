/*
 * Draws a picture centred on a point, with a second one pulsing over it while hovered, and tests
 * points against the scaled size of the first. Open and Close only set a fade, its rate and its
 * time; Draw shows the current fade and then advances it by LapTime, so the fade moves only on
 * frames that draw.
 */
#include "frontend/back_button.h"

#include "frontend/menu_resources.h"
#include "shell/clock.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kBackPicture = "Mback";

void Show(MenuQuad& q, MenuElement* picture, const BackButton& b, float fade) {
  q.BindElement(picture);
  q.x = b.x, q.y = b.y;
  q.scaleX = b.scaleX, q.scaleY = b.scaleY;
  q.fade = fade;
  q.Draw(DrawAlphaTested, 1, 1, 1);
}

}  // namespace

BackButton::BackButton() = default;

void BackButton::Reset() {
  fade = 1.0f, fadeRate = 0.0f;
  hovered = 0;
}

void BackButton::GetSize(float* w, float* h) const {
  const MenuElement* e = FindMenuPicture(kBackPicture, 0);
  *w = e ? e->GetWidth() * scaleX : 0.0f;
  *h = e ? e->GetHeight() * scaleY : 0.0f;
}

int BackButton::Contains(float px, float py) const {
  float w, h;
  GetSize(&w, &h);
  // Without the picture the size is 0, and the strict comparisons then hold for no point.
  return x - w / 2 < px && px < x + w / 2 && y - h / 2 < py && py < y + h / 2 ? 1 : 0;
}

// The duration divides, so it must be above 0: 0.5 gives a rate of 2 per second.
void BackButton::Open(float d) { fade = 0.0f, fadeRate = 1.0f / d, fadeTimeLeft = d; }
void BackButton::Close(float d) { fade = 1.0f, fadeRate = -1.0f / d, fadeTimeLeft = d; }

void BackButton::Draw() {
  if (MenuElement* first = FindMenuPicture(kBackPicture, 0)) Show(button_, first, *this, fade);
  if (hovered) {
    // The highlight's fade swings through negative values, which the fade
    // curve shows as the same pulse: a period of pi seconds.
    if (MenuElement* second = FindMenuPicture(kBackPicture, 1))
      Show(highlight_, second, *this, float(std::sin(2.0 * GameTimeNow())) * fade);
  }
  const float lap = float(LapTime);
  if (fadeTimeLeft > 0.0f)
    fade = std::clamp(fade + lap * fadeRate, 0.0f, 1.0f);
  else
    fade = 1.0f;
  fadeTimeLeft -= lap;
}
